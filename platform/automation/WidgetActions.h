#pragma once

#include <string>

#include "platform/automation/CommandResult.h"
#include "platform/automation/MemberAccess.h"
#include "platform/automation/TargetResolver.h"

namespace Platform::Automation {

// click, text and input: what a tester does to buttons, labels and inputs.
// They reach the widgets only through the registry, by their protocol names:
//   Button    - op "Click" presses it; field "interactable" may refuse it
//   Text      - field "text"
//   TextInput - field "text"; op "EndEdit", when registered, ends editing
// A widget class nobody registered yet answers unsupported.
class WidgetActions {
 public:
  WidgetActions(Engine& engine, const MemberAccess& members) : engine(engine), members(members) {}

  CommandResult Click(const Target& target) const;
  CommandResult Text(const Target& target) const;
  CommandResult Input(const Target& target, const std::string& text) const;

 private:
  // The first component of the class on the target's object.
  CommandResult Widget(const Target& target, const ClassInfo& info, Target& out) const;
  // not_interactable when hidden, disabled or not interactable.
  CommandResult CheckInteractable(const Target& widget) const;

  Engine& engine;
  const MemberAccess& members;
};

}  // namespace Platform::Automation
