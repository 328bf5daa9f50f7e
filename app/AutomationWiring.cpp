#include "app/AutomationWiring.h"

#include <type_traits>
#include <variant>

#include "core/GameTypeNames.h"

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

}  // namespace

AutomationWiring::AutomationWiring() { BusSystem::SetRaiseObserver(this); }

AutomationWiring::~AutomationWiring() { BusSystem::SetRaiseObserver(nullptr); }

Platform::Automation::AutomationProbes AutomationWiring::Probes() {
  Platform::Automation::AutomationProbes probes;
  probes.takeEvents = [this] { return TakeEvents(); };
  return probes;
}

Platform::Json AutomationWiring::TakeEvents() {
  Platform::Json taken = Platform::Json::array();
  taken.swap(events);
  return taken;
}

void AutomationWiring::OnRaise(std::string_view eventName, std::span<const RaiseArg> args) {
  if (events.size() >= kMaxKeptEvents) events.erase(events.begin(), events.begin() + kMaxKeptEvents / 2);
  Platform::Json payload = Platform::Json::array();
  for (const RaiseArg& arg : args) payload.push_back(ArgToJson(arg));
  events.push_back({{"event", std::string(eventName)}, {"args", std::move(payload)}});
}

}  // namespace GlamDash
