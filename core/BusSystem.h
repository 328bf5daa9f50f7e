#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "core/BusEvents.h"
#include "core/GameTypes.h"
#include "platform/events/EventList.h"

namespace GlamDash {

// One payload value as the automation interface sees it. Strings are views
// of the raised payload: copy them if they must outlive OnRaise.
using RaiseArg =
    std::variant<bool, int, float, std::string_view, CollectibleData, CollectibleType, CurrencyType, SoundEffects>;

// Told of every raise, with or without subscribers, before its handlers run.
struct RaiseObserver {
  virtual ~RaiseObserver() = default;
  virtual void OnRaise(std::string_view eventName, std::span<const RaiseArg> args) = 0;
};

namespace Detail {
template <class Signature>
struct BusEventListOf;
template <class... Args>
struct BusEventListOf<void(Args...)> {
  using Type = Platform::EventList<Args...>;
};
}  // namespace Detail

// The event list for a Call method's signature, e.g. void(bool) → EventList<bool>.
template <class Signature>
using BusEventList = typename Detail::BusEventListOf<Signature>::Type;

// The game's event hub. Components subscribe in OnEnable through their
// subscriptions, which end by themselves when the component is disabled:
//   subscriptions.Add(BusSystem::OnLevelDone, this, &GameManager::HandleLevelDone);
// Subscribe and Unsubscribe on a list stay for code that pairs them itself.
// Raise through the Call methods, not the lists, so the observer sees it.
class BusSystem {
 public:
  BusSystem() = delete;

#define GLAMDASH_DECLARE_BUS_EVENT(Name, Params, Args) \
  static BusEventList<void Params> On##Name;          \
  static void Call##Name Params;
  GLAMDASH_BUS_EVENTS(GLAMDASH_DECLARE_BUS_EVENT)
#undef GLAMDASH_DECLARE_BUS_EVENT

  // For tests and engine restarts; the observer stays.
  static void ClearAll();
  // Null to stop observing. Not owned.
  static void SetRaiseObserver(RaiseObserver* observer);

 private:
  // Raise(list)(values...): the list first, so an event without values
  // needs no special spelling in the event list's expansion.
  template <class... Args>
  static auto Raise(Platform::EventList<Args...>& list);

  static RaiseObserver* raiseObserver;
};

}  // namespace GlamDash
