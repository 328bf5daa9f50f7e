#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/AdAutomation.h"
#include "core/BusSystem.h"
#include "backends/desktop/PublisherAnswers.h"
#include "platform/automation/AutomationProbes.h"

namespace GlamDash {

// Plugs the game's own sources into the automation interface: the event bus,
// audio, vibration, the publisher's answers, statistics, ads and input.
class AutomationWiring : public RaiseObserver {
 public:
  // Observes the bus from now on, for the life of this object. The answers
  // are the ones every start of the game is given (null: not scriptable).
  explicit AutomationWiring(std::shared_ptr<Platform::PublisherAnswers> answers);
  ~AutomationWiring() override;
  AutomationWiring(const AutomationWiring&) = delete;
  AutomationWiring& operator=(const AutomationWiring&) = delete;

  // The probes reach into this object: it must outlive whoever holds them.
  Platform::Automation::AutomationProbes Probes();

  // [{"event", "args"}] raised since the previous call, in raise order.
  Platform::Json TakeEvents();
  // Drops everything kept for a reader that never comes (bus events, sounds,
  // vibrations, ad, shell and statistics requests): a long unrecorded
  // session calls it every level so that memory stays flat.
  void DiscardPending();

  void OnRaise(std::string_view eventName, std::span<const RaiseArg> args) override;

 private:
  // Kept as raised and turned into JSON only when taken: most are never
  // taken (an unrecorded bot session drops them every level).
  using KeptArg =
      std::variant<bool, int, float, std::string, CollectibleData, CollectibleType, CurrencyType, SoundEffects>;
  struct Raised {
    std::string name;
    std::vector<KeptArg> args;
  };
  std::vector<Raised> events;
  std::shared_ptr<Platform::PublisherAnswers> answers;
  AdAutomation ads;
};

}  // namespace GlamDash
