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

Platform::Json ArgToJson(const RaiseArg& arg) {
  return std::visit(
      [](const auto& value) -> Platform::Json {
        using V = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<V, std::string_view>) {
          return std::string(value);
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
  BusSystem::SetRaiseObserver(this);
}

AutomationWiring::~AutomationWiring() { BusSystem::SetRaiseObserver(nullptr); }

Platform::Automation::AutomationProbes AutomationWiring::Probes() {
  Platform::Automation::AutomationProbes probes;
  probes.takeEvents = [this] { return TakeEvents(); };
  probes.takeSounds = TakeSounds;
  probes.takeVibrations = TakeVibrations;
  if (answers) probes.setPlatformAnswers = [this](const Platform::Json& given) { return answers->Apply(given); };
  AddInputDrivers(probes);
  probes.gameQuit = GameAskedToQuit;
  ads.Fill(probes);  // last: it chains onto the engine hooks set above
  return probes;
}

Platform::Json AutomationWiring::TakeEvents() {
  Platform::Json taken = Platform::Json::array();
  taken.swap(events);
  return taken;
}

void AutomationWiring::DiscardPending() {
  Platform::Json().swap(events);
  events = Platform::Json::array();
  TakeSounds();
  TakeVibrations();
  ads.TakeStats();
  ads.TakeAdState();
  ads.TakeShellRequests();
}

void AutomationWiring::OnRaise(std::string_view eventName, std::span<const RaiseArg> args) {
  if (events.size() >= kMaxKeptEvents) events.erase(events.begin(), events.begin() + kMaxKeptEvents / 2);
  Platform::Json payload = Platform::Json::array();
  for (const RaiseArg& arg : args) payload.push_back(ArgToJson(arg));
  events.push_back({{"event", std::string(eventName)}, {"args", std::move(payload)}});
}

}  // namespace GlamDash
