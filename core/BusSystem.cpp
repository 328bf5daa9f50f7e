#include "core/BusSystem.h"

#include <array>
#include <utility>

namespace GlamDash {

// constinit: components built during static initialisation may subscribe
// before this file's turn comes.
#define GLAMDASH_DEFINE_BUS_EVENT(Name, Params, Args) \
  constinit BusEventList<void Params> BusSystem::On##Name{"On" #Name};
GLAMDASH_BUS_EVENTS(GLAMDASH_DEFINE_BUS_EVENT)
#undef GLAMDASH_DEFINE_BUS_EVENT

constinit RaiseObserver* BusSystem::raiseObserver = nullptr;

namespace {

template <class Value>
RaiseArg ToArg(const Value& value) {
  return RaiseArg(std::in_place_type<Value>, value);
}

// A view, so observing a raise allocates nothing either.
RaiseArg ToArg(const std::string& value) { return RaiseArg(std::in_place_type<std::string_view>, value); }

// Kept out of line so the raise itself stays small enough to inline.
template <class... Values>
[[gnu::noinline]] void Notify(RaiseObserver& observer, std::string_view eventName, const Values&... values) {
  const std::array<RaiseArg, sizeof...(Values)> args{ToArg(values)...};
  observer.OnRaise(eventName, args);
}

}  // namespace

template <class... Args>
inline auto BusSystem::Raise(Platform::EventList<Args...>& list) {
  return [&list](const auto&... values) {
    if (raiseObserver != nullptr) [[unlikely]]
      Notify(*raiseObserver, list.Name(), values...);
    list.Raise(values...);
  };
}

#define GLAMDASH_DEFINE_BUS_CALL(Name, Params, Args) \
  void BusSystem::Call##Name Params { Raise(On##Name) Args; }
GLAMDASH_BUS_EVENTS(GLAMDASH_DEFINE_BUS_CALL)
#undef GLAMDASH_DEFINE_BUS_CALL

void BusSystem::ClearAll() {
#define GLAMDASH_CLEAR_BUS_EVENT(Name, Params, Args) On##Name.Clear();
  GLAMDASH_BUS_EVENTS(GLAMDASH_CLEAR_BUS_EVENT)
#undef GLAMDASH_CLEAR_BUS_EVENT
}

void BusSystem::SetRaiseObserver(RaiseObserver* observer) { raiseObserver = observer; }

}  // namespace GlamDash
