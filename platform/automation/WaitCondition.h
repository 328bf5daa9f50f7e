#pragma once

#include <optional>
#include <string>

#include "platform/automation/CommandResult.h"
#include "platform/automation/MemberAccess.h"
#include "platform/automation/TargetResolver.h"

namespace Platform::Automation {

// The condition of one wait_for: the target is shown or hidden, exists or
// not, or has a field equal to a value. Numbers compare within float
// precision, since fields hold floats and scripts write decimals.
class WaitCondition {
 public:
  // bad_request for a condition that could never be checked.
  CommandResult Parse(const Json& request, const TargetResolver& resolver, const MemberAccess& members);
  // nullopt while not met; null when met; an error that ends the wait.
  std::optional<CommandResult> Check(const TargetResolver& resolver, const MemberAccess& members) const;

  static bool SameValue(const Json& a, const Json& b);

 private:
  enum class Kind { Shown, Exists, FieldEquals };

  std::optional<CommandResult> CheckExists(const TargetResolver& resolver) const;

  Kind kind = Kind::Exists;
  TargetQuery query;
  bool wanted = true;
  std::string field;
  Json equals;
};

}  // namespace Platform::Automation
