#pragma once

#include <span>
#include <string_view>

#include "core/BusSystem.h"
#include "platform/automation/AutomationProbes.h"

namespace GlamDash {

// Plugs the game's own sources into the automation interface. Today that is
// the event bus; statistics, audio, vibration, ads and the platform switches
// join here as they are built, each by filling in its probe.
class AutomationWiring : public RaiseObserver {
 public:
  // Observes the bus from now on, for the life of this object.
  AutomationWiring();
  ~AutomationWiring() override;
  AutomationWiring(const AutomationWiring&) = delete;
  AutomationWiring& operator=(const AutomationWiring&) = delete;

  // The probes reach into this object: it must outlive whoever holds them.
  Platform::Automation::AutomationProbes Probes();

  // [{"event", "args"}] raised since the previous call, in raise order.
  Platform::Json TakeEvents();

  void OnRaise(std::string_view eventName, std::span<const RaiseArg> args) override;

 private:
  Platform::Json events = Platform::Json::array();
};

}  // namespace GlamDash
