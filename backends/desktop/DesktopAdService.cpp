/*
 * Plays the part of an ad network without showing real ads: it keeps the positions on screen, the
 * timed showings still to end, and a record of the requests made. Open queues a showing with its
 * result and end time already decided from the settings. Update moves the clock, shows native ads
 * that have become ready, and ends the showings that are due. Completions are called from Update
 * and not from Open, so callers get their result only if Update keeps running. Native ads have an
 * area and no timer, and stay until closed.
 */
#include "backends/desktop/DesktopAdService.h"

#include <algorithm>

#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"

namespace Platform {

namespace {

// Nobody may be reading (a long session that never asks): keep memory bounded.
constexpr std::size_t kMaxKeptRequests = 100000;

const char* ResultName(AdResult result) {
  switch (result) {
    case AdResult::NotReady:
      return "NotReady";
    case AdResult::Success:
      return "Success";
    case AdResult::Failed:
      return "Failed";
  }
  // Reached only by a value outside the enum, since the switch covers its members and has no
  // default.
  return "?";
}

}  // namespace

// A null pointer is replaced by default settings, so the other methods use settings without a
// check. Sharing the pointer lets scripts changed elsewhere take effect here.
DesktopAdService::DesktopAdService(std::shared_ptr<AdSettings> settings)
    : settings(settings ? std::move(settings) : std::make_shared<AdSettings>()) {}

// Falls back to the time of the last Update when no engine is current, so an ad can still be given
// an end time.
double DesktopAdService::Now() const {
  Engine* engine = Engine::Current();
  return engine != nullptr ? engine->GetTime().unscaledTime : clock;
}

void DesktopAdService::Record(AdRequest request) {
  // At 100000 entries the oldest 50000 go at once, so the cost of shifting the vector is paid once
  // per 50000 records and not on each one.
  if (requests.size() >= kMaxKeptRequests) requests.erase(requests.begin(), requests.begin() + kMaxKeptRequests / 2);
  requests.push_back(std::move(request));
}

// The swap leaves the list empty, so a request is handed out once.
std::vector<AdRequest> DesktopAdService::TakeRequests() {
  std::vector<AdRequest> taken;
  taken.swap(requests);
  return taken;
}

bool DesktopAdService::IsReady(const std::string& position) {
  bool ready = settings->OutcomeOf(position) != AdOutcome::NotReady;
  Record({"is_ready", position, 0, false});
  Log::Info("ad service: is " + position + " ready? " + (ready ? "yes" : "no"));
  return ready;
}

bool DesktopAdService::MayOpen(const std::string& position, int level) {
  // The gate level itself passes: with a gate of 3, level 3 may open and level 2 may not.
  bool may = level >= settings->Gate();
  Record({"may_open", position, level, false});
  Log::Info("ad service: may " + position + " open at level " + std::to_string(level) + "? " + (may ? "yes" : "no"));
  return may;
}

void DesktopAdService::Show(const std::string& position) {
  // A position is listed at most once, so opening it twice still gives one visible ad.
  if (std::find(shown.begin(), shown.end(), position) == shown.end()) shown.push_back(position);
}

void DesktopAdService::Hide(const std::string& position) { std::erase(shown, position); }

void DesktopAdService::Open(const std::string& position, Completion onComplete, Started onStart) {
  Record({"open", position, 0, static_cast<bool>(onComplete)});
  AdOutcome outcome = settings->OutcomeOf(position);
  bool stays = settings->StaysOpen(position);
  Log::Info("ad service: open " + position + (onComplete ? " with a callback" : ""));
  Showing showing;
  showing.id = nextShowing++;
  showing.position = position;
  showing.onComplete = std::move(onComplete);
  // An ad that is not ready is queued too, due at once, so its callback gets NotReady from a later
  // Update. Its shown flag is not set here, so ending it hides nothing.
  if (outcome == AdOutcome::NotReady) {
    Log::Info("ad service: " + position + " is not ready; not shown");
    showing.result = AdResult::NotReady;
    showing.endsAt = Now();
  } else {
    Show(position);
    // The start callback runs inside this call, before the showing is queued, unlike the
    // completion.
    if (onStart) onStart();
    showing.result = outcome == AdOutcome::Fail ? AdResult::Failed : AdResult::Success;
    showing.endsAt = Now() + settings->ShowingOf(position);
    // For a position that stays open the flag is false, so the end of its time fires the callback
    // but leaves the ad visible until Close.
    showing.shown = !stays;
  }
  // With no callback and no timed hiding, nothing is left for Update to do.
  if (stays && !showing.onComplete) return;
  showings.push_back(std::move(showing));
}

void DesktopAdService::OpenNative(const std::string& position, const Rect& area) {
  Record({"open", position, 0, false});
  // The mark is kept in the shared settings, so a later plain Open of this position also leaves it
  // on screen.
  settings->MarkStaysOpen(position);
  nativeAreas[position] = area;
  Log::Info("ad service: open native " + position + " in [" + std::to_string(area.x) + ", " + std::to_string(area.y) +
            ", " + std::to_string(area.width) + ", " + std::to_string(area.height) + "]");
  if (settings->OutcomeOf(position) == AdOutcome::NotReady) {
    Log::Info("ad service: " + position + " is not ready; not shown");
    return;
  }
  Show(position);
}

void DesktopAdService::OpenNativeWhenReady(const std::string& position, const Rect& area) {
  if (settings->OutcomeOf(position) != AdOutcome::NotReady) {
    // OpenNative makes its own record, so this path returns before the one below and the request
    // is counted once.
    OpenNative(position, area);
    return;
  }
  Record({"open", position, 0, false});
  settings->MarkStaysOpen(position);
  nativeAreas[position] = area;
  Log::Info("ad service: " + position + " opens once it is ready");
  // Repeated calls update the area but keep a single place in the waiting list.
  if (std::find(waitingNatives.begin(), waitingNatives.end(), position) == waitingNatives.end()) {
    waitingNatives.push_back(position);
  }
}

void DesktopAdService::Close(const std::string& position) {
  Record({"close", position, 0, false});
  Log::Info("ad service: close " + position);
  Hide(position);
  // Also cancels a native ad that was still waiting, which Update would otherwise show later.
  // Queued showings are not touched, so their completions still come when due.
  std::erase(waitingNatives, position);
}

bool DesktopAdService::CloseEarly(const std::string& position) {
  for (Showing& showing : showings) {
    // Skips showings that are already due, whose result must stand, and those not marked as shown.
    if (showing.position != position || !showing.shown || showing.endsAt <= clock) continue;
    // Ending is left to the next Update, which hides the ad and calls back as usual. With a
    // callback the result turns to Failed, so closing early earns no Success.
    showing.endsAt = clock;
    if (showing.onComplete) showing.result = AdResult::Failed;
    Log::Info("ad service: " + position + " closed early by the player");
    return true;
  }
  return false;
}

std::vector<ShownAd> DesktopAdService::ShownAds() const {
  std::vector<ShownAd> ads;
  for (const std::string& position : shown) {
    ShownAd ad;
    ad.position = position;
    if (auto area = nativeAreas.find(position); area != nativeAreas.end()) {
      ad.native = true;
      ad.area = area->second;
    }
    for (const Showing& showing : showings) {
      if (showing.position != position || !showing.shown) continue;
      ad.video = true;
      ad.rewarded = static_cast<bool>(showing.onComplete);
      // Measured from the last Update and kept from going below zero: an end at 12.5 with the
      // clock at 12.0 leaves 0.5 seconds.
      ad.secondsLeft = std::max(0.0, showing.endsAt - clock);
    }
    ads.push_back(std::move(ad));
  }
  return ads;
}

void DesktopAdService::Update(Engine& engine) {
  // The clock is set first because the due test below, and CloseEarly and ShownAds between
  // updates, measure against it.
  clock = engine.GetTime().unscaledTime;
  // Outcomes can be scripted at run time, so waiting ads are asked about again on each update;
  // returning true takes the shown one off the list.
  std::erase_if(waitingNatives, [this](const std::string& position) {
    if (settings->OutcomeOf(position) == AdOutcome::NotReady) return false;
    Show(position);
    return true;
  });
  // Callbacks may open more ads: take the finished ones out first.
  std::vector<Showing> finished;
  for (auto it = showings.begin(); it != showings.end();) {
    // An end time equal to the clock is due: an ad opened at 10.0 for 0.5 seconds ends at the
    // first update where the clock is 10.5 or more.
    if (it->endsAt > clock) {
      ++it;
      continue;
    }
    finished.push_back(std::move(*it));
    it = showings.erase(it);
  }
  for (Showing& showing : finished) {
    // Hiding comes before the callback, so an ad that the callback opens at the same position is
    // not hidden again by this showing.
    if (showing.shown) Hide(showing.position);
    Log::Info("ad service: " + showing.position + " ended: " + ResultName(showing.result));
    if (showing.onComplete) showing.onComplete(showing.result, Json::object());
  }
}

}  // namespace Platform
