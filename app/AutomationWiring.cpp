/*
 * Gathers bus events, sounds and vibrations for the automation probes, and joins them with the ad,
 * input and publisher sources. Bus events are pushed in through OnRaise and kept here until
 * TakeEvents or DiscardPending empties them. Sounds and vibrations stay in the headless backend of
 * the current engine until asked for, so without an engine or that backend their lists are empty.
 */
#include "app/AutomationWiring.h"

#include <type_traits>
#include <variant>

#include "app/GameApp.h"
#include "app/InputAutomation.h"
#include "core/AudioManager.h"
#include "core/GameTypeNames.h"
#include "platform/scene/Engine.h"
#include "backends/headless/HeadlessBackend.h"
#include "platform/audio/AudioRequest.h"

namespace GlamDash {

namespace {

// Nobody may be reading (a long session that never asks): keep memory bounded.
constexpr std::size_t kMaxKeptEvents = 100000;

template <class Arg>
Platform::Json ArgToJson(const Arg& arg) {
  return std::visit(
      [](const auto& value) -> Platform::Json {
        using V = std::decay_t<decltype(value)>;
        // Text goes in as it is; the other kinds are written by the ValueTraits of their exact
        // type.
        if constexpr (std::is_same_v<V, std::string>) {
          return value;
        } else {
          return Platform::ValueTraits<V>::ToJson(value, Platform::ValueContext{});
        }
      },
      arg);
}

Platform::Json TakeSounds() {
  Platform::Json taken = Platform::Json::array();
  Platform::Engine* engine = Platform::Engine::Current();
  if (engine == nullptr) return taken;
  AudioManager* audio = AudioManager::Inst();
  Platform::HeadlessBackend* headless = Platform::HeadlessBackend::Of(*engine);
  if (headless == nullptr) return taken;
  for (const Platform::AudioRequest& request : headless->TakeSounds()) {
    // Without an audio manager the position is -1, and any negative position is written as a null
    // clip, so the request itself is still reported.
    int position = audio != nullptr ? audio->EffectPosition(request.clip) : -1;
    taken.push_back({{"source", request.source},
                     {"what", Platform::AudioRequestName(request.what)},
                     {"clip", position >= 0 ? Platform::Json(position) : Platform::Json(nullptr)},
                     {"loop", request.loop}});
  }
  return taken;
}

Platform::Json TakeVibrations() {
  Platform::Engine* engine = Platform::Engine::Current();
  if (engine == nullptr) return Platform::Json::array();
  Platform::HeadlessBackend* headless = Platform::HeadlessBackend::Of(*engine);
  if (headless == nullptr) return Platform::Json::array();
  return Platform::Json(headless->TakeVibrations());
}

}  // namespace

AutomationWiring::AutomationWiring(std::shared_ptr<Platform::PublisherAnswers> answers) : answers(std::move(answers)) {
  // The bus is given a plain pointer to this object, so the destructor has to clear it or a later
  // raise would call into freed memory.
  BusSystem::SetRaiseObserver(this);
}

AutomationWiring::~AutomationWiring() { BusSystem::SetRaiseObserver(nullptr); }

Platform::Automation::AutomationProbes AutomationWiring::Probes() {
  Platform::Automation::AutomationProbes probes;
  probes.takeEvents = [this] { return TakeEvents(); };
  probes.takeSounds = TakeSounds;
  probes.takeVibrations = TakeVibrations;
  // Without answers the probe stays unset, so a caller can tell that it is not offered.
  if (answers) probes.setPlatformAnswers = [this](const Platform::Json& given) { return answers->Apply(given); };
  AddInputDrivers(probes);
  probes.gameQuit = GameAskedToQuit;
  ads.Fill(probes);  // last: it chains onto the engine hooks set above
  return probes;
}

Platform::Json AutomationWiring::TakeEvents() {
  Platform::Json taken = Platform::Json::array();
  for (const Raised& each : events) {
    Platform::Json payload = Platform::Json::array();
    for (const KeptArg& arg : each.args) payload.push_back(ArgToJson(arg));
    taken.push_back({{"event", each.name}, {"args", std::move(payload)}});
  }
  // Swapping with a temporary also frees the storage, which clear() would keep.
  std::vector<Raised>().swap(events);
  return taken;
}

void AutomationWiring::DiscardPending() {
  // Bus events go without being turned into JSON. The calls below are made for their side effect
  // of emptying the sources; their results are dropped.
  std::vector<Raised>().swap(events);
  TakeSounds();
  TakeVibrations();
  ads.TakeStats();
  ads.TakeAdState();
  ads.TakeShellRequests();
}

void AutomationWiring::OnRaise(std::string_view eventName, std::span<const RaiseArg> args) {
  // At 100000 events the oldest 50000 go in one step, so the costly shift of the rest comes once
  // in 50000 raises and not at every one.
  if (events.size() >= kMaxKeptEvents) events.erase(events.begin(), events.begin() + kMaxKeptEvents / 2);
  Raised& raised = events.emplace_back();
  raised.name = eventName;
  raised.args.reserve(args.size());
  for (const RaiseArg& arg : args) {
    std::visit(
        [&](const auto& value) {
          using V = std::decay_t<decltype(value)>;
          // A view points at the raiser's text, which may be gone when the event is taken, so the
          // text is copied.
          if constexpr (std::is_same_v<V, std::string_view>) {
            raised.args.emplace_back(std::string(value));
          } else {
            raised.args.emplace_back(value);
          }
        },
        arg);
  }
}

}  // namespace GlamDash
