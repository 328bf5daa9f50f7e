/*
 * Turns what the desktop ad, shell and statistics services recorded into JSON, and passes ad
 * scripts the other way, into settings shared with the ad service. Fill has to run before an
 * engine starts, since its start hook loads the settings and installs the ad service. While an
 * engine runs, each Take call first drains all three services into this object's lists, then hands
 * over its own list. The stop hook drains once more, so what an ended engine recorded can still be
 * taken.
 */
#include "app/AdAutomation.h"

#include <utility>

#include "core/GameTypeNames.h"
#include "platform/scene/Engine.h"
#include "platform/publisher/AdService.h"
#include "backends/desktop/AdSettings.h"
#include "backends/desktop/DesktopAdService.h"
#include "backends/desktop/DesktopShellServices.h"
#include "backends/desktop/DesktopStatisticsService.h"
#include "platform/publisher/StatisticsService.h"
#include "shop/RVButton.h"

namespace GlamDash {

namespace {

// An op of may_open also carries its level and open its callback; other ops have just op and
// position.
Platform::Json RequestToJson(const Platform::AdRequest& request) {
  Platform::Json out{{"op", request.op}, {"position", request.position}};
  if (request.op == "may_open") out["level"] = request.level;
  if (request.op == "open") out["callback"] = request.callback;
  return out;
}

// A number names a rewarded-video placement, as the video buttons map them.
std::string PositionOf(const Platform::Json& written, std::string& out) {
  // The result is an error text, empty on success, and out is written only on success. A string is
  // passed on as it stands, without a check against known positions.
  if (written.is_string()) {
    out = written.get<std::string>();
    return {};
  }
  int number = written.get<int>();
  // The cast accepts any int, so the empty name below is what tells a stray number from a real
  // placement.
  auto placement = static_cast<RewardedVideoPlacement>(number);
  std::string_view name = Platform::EnumName(placement);
  if (name.empty()) return "position " + std::to_string(number) + " is neither a position name nor a placement number";
  std::optional<std::string> position = RVButton::PositionOf(placement);
  if (!position) return "placement " + std::string(name) + " has no video position";
  out = *position;
  return {};
}

}  // namespace

AdAutomation::AdAutomation() = default;

AdAutomation::~AdAutomation() = default;

void AdAutomation::Fill(Platform::Automation::AutomationProbes& probes) {
  // Taken out before the probes are overwritten, so the new hooks can still call them. A hook that
  // was not set is empty and gets skipped.
  auto started = std::move(probes.engineStarted);
  auto stopping = std::move(probes.engineStopping);
  probes.engineStarted = [this, started](Platform::Engine& engine) {
    if (started) started(engine);
    EngineStarted(engine);
  };
  // The reverse of the start order: the services are drained before the earlier hook runs.
  probes.engineStopping = [this, stopping](Platform::Engine& engine) {
    EngineStopping(engine);
    if (stopping) stopping(engine);
  };
  probes.takeStats = [this] { return TakeStats(); };
  probes.takeAdState = [this] { return TakeAdState(); };
  probes.takeShellRequests = [this] { return TakeShellRequests(); };
  probes.scriptAds = [this](const Platform::Automation::AdScript& script) { return ScriptAds(script); };
}

void AdAutomation::EngineStarted(Platform::Engine& engine) {
  // Only the first start loads from the data folder. Later starts give the same object to a new
  // service, which keeps the scripts in force.
  if (!settings) settings = Platform::AdSettings::Load(engine.DataDir());
  Platform::AdService::Install(engine, std::make_unique<Platform::DesktopAdService>(settings));
  running = &engine;
}

void AdAutomation::EngineStopping(Platform::Engine& engine) {
  DrainInto(engine);
  // If another engine has already started, running points at that one and has to stay.
  if (running == &engine) running = nullptr;
}

void AdAutomation::DrainInto(Platform::Engine& engine) {
  // A pointer cast gives null for another kind of service, which then adds nothing; the same holds
  // for the two below.
  if (auto* service = dynamic_cast<Platform::DesktopAdService*>(&Platform::AdService::Of(engine))) {
    for (const Platform::AdRequest& request : service->TakeRequests()) requests.push_back(RequestToJson(request));
  }
  if (auto* services = dynamic_cast<Platform::DesktopShellServices*>(&Platform::ShellServices::Of(engine))) {
    for (const Platform::ShellRequest& request : services->TakeRequests()) {
      shellRequests.push_back({{"op", request.op}, {"page", request.page}});
    }
  }
  if (auto* service = dynamic_cast<Platform::DesktopStatisticsService*>(&Platform::StatisticsService::Of(engine))) {
    for (const Platform::StatisticsEvent& event : service->TakeEvents()) {
      stats.push_back({{"name", event.name}, {"attributes", Platform::Json(event.attributes)}});
    }
  }
}

Platform::Json AdAutomation::TakeStats() {
  if (running != nullptr) DrainInto(*running);
  // Swapping with an empty array, not a null value, keeps stats an array for the next push_back.
  Platform::Json taken = Platform::Json::array();
  taken.swap(stats);
  return taken;
}

Platform::Json AdAutomation::TakeAdState() {
  if (running != nullptr) DrainInto(*running);
  // The open positions are the state at this moment and are not used up by reading. With no engine
  // running the list is empty, while requests kept from a stopped one are still returned.
  Platform::Json open = Platform::Json::array();
  if (running != nullptr) {
    for (const std::string& position : Platform::AdService::Of(*running).OpenPositions()) open.push_back(position);
  }
  Platform::Json taken = Platform::Json::array();
  taken.swap(requests);
  return {{"open", std::move(open)}, {"requests", std::move(taken)}};
}

Platform::Json AdAutomation::TakeShellRequests() {
  if (running != nullptr) DrainInto(*running);
  Platform::Json taken = Platform::Json::array();
  taken.swap(shellRequests);
  return taken;
}

std::string AdAutomation::ScriptAds(const Platform::Automation::AdScript& script) {
  // Settings stay after a stop, so scripts are also accepted between two engines.
  if (!settings) return "the game has not started";
  // A gate script ends here: its position, outcome and delay are not read.
  if (script.setsGate) return settings->SetGate(script.gate);
  std::string position;
  if (std::string error = PositionOf(script.position, position); !error.empty()) return error;
  return settings->Script(position, script.outcome, static_cast<float>(script.delay));
}

}  // namespace GlamDash
