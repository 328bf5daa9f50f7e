/*
 * Carries out click, text and input by looking up the widget class by name, narrowing the target
 * to that component on its object, and going through MemberAccess for the field or operation.
 * Click and Input also require the widget to be usable before they touch it. Text skips that
 * check, so the text of a hidden or disabled widget can still be read.
 */
#include "platform/automation/WidgetActions.h"

namespace Platform::Automation {

CommandResult WidgetActions::Widget(const Target& target, const ClassInfo& info, Target& out) const {
  if (target.object == nullptr) return CommandResult::BadRequest(target.Describe() + " is not a scene object");
  std::vector<Component*> found = TargetResolver::ComponentsOn(*target.object, info);
  if (found.empty()) return CommandResult::Error(ErrorCode::NotFound, "no " + info.name + " on " + target.object->Path());
  // Copying first keeps the engine and object; the rest is then pointed at the component found.
  // The self pointer goes through the class's own cast because the registry's fields and ops work
  // on that pointer. On failure out is left untouched.
  out = target;
  out.kind = Target::Kind::Component;
  out.component = found.front();
  out.info = &info;
  out.self = info.cast(out.component);
  return CommandResult::Ok();
}

// Expects a target filled by Widget, since object, component and info are used without null
// checks.
CommandResult WidgetActions::CheckInteractable(const Target& widget) const {
  std::string path = widget.object->Path();
  if (!widget.object->ActiveInHierarchy()) return CommandResult::Error(ErrorCode::NotInteractable, path + " is hidden");
  if (!widget.component->IsEnabled()) {
    return CommandResult::Error(ErrorCode::NotInteractable, widget.info->name + " on " + path + " is disabled");
  }
  // The field is optional: a class without it passes, and below only a successful read of false
  // refuses.
  if (widget.info->FindField("interactable") == nullptr) return CommandResult::Ok();
  CommandResult interactable = members.Get(widget, "interactable");
  if (interactable.ok && interactable.value == Json(false)) {
    return CommandResult::Error(ErrorCode::NotInteractable, widget.info->name + " on " + path + " is not interactable");
  }
  return CommandResult::Ok();
}

CommandResult WidgetActions::Click(const Target& target) const {
  const ClassInfo* button = engine.Types().Find("Button");
  if (button == nullptr) return CommandResult::Error(ErrorCode::Unsupported, "no Button class is registered");
  Target widget;
  if (auto found = Widget(target, *button, widget); !found.ok) return found;
  if (auto usable = CheckInteractable(widget); !usable.ok) return usable;
  if (button->FindOp("Click") == nullptr) {
    return CommandResult::Error(ErrorCode::Unsupported, "the Button class registers no Click operation");
  }
  CommandResult clicked = members.Call(widget, "Click", Json::array());
  if (!clicked.ok) return clicked;
  // A fresh Ok is returned so that whatever value the operation gave is not passed on as the
  // answer.
  return CommandResult::Ok();
}

CommandResult WidgetActions::Text(const Target& target) const {
  const ClassInfo* label = engine.Types().Find("Text");
  const ClassInfo* input = engine.Types().Find("TextInput");
  if (label == nullptr && input == nullptr) {
    return CommandResult::Error(ErrorCode::Unsupported, "no Text or TextInput class is registered");
  }
  // Checked before the loop, because the loop takes a failure of Widget as "try the next class"
  // and the final message needs the object.
  if (target.object == nullptr) return CommandResult::BadRequest(target.Describe() + " is not a scene object");
  // The order matters when an object carries both: the Text component answers and TextInput is not
  // asked.
  for (const ClassInfo* each : {label, input}) {
    Target widget;
    if (each == nullptr || !Widget(target, *each, widget).ok) continue;
    return members.Get(widget, "text");
  }
  return CommandResult::Error(ErrorCode::NotFound, "no Text or TextInput on " + target.object->Path());
}

CommandResult WidgetActions::Input(const Target& target, const std::string& text) const {
  const ClassInfo* input = engine.Types().Find("TextInput");
  if (input == nullptr) return CommandResult::Error(ErrorCode::Unsupported, "no TextInput class is registered");
  Target widget;
  if (auto found = Widget(target, *input, widget); !found.ok) return found;
  if (auto usable = CheckInteractable(widget); !usable.ok) return usable;
  // The text goes in before EndEdit, so the operation finds the new value. If EndEdit fails, its
  // error is returned but the text stays set.
  if (auto typed = members.Set(widget, "text", text); !typed.ok) return typed;
  if (input->FindOp("EndEdit") == nullptr) return CommandResult::Ok();
  CommandResult ended = members.Call(widget, "EndEdit", Json::array());
  if (!ended.ok) return ended;
  return CommandResult::Ok();
}

}  // namespace Platform::Automation
