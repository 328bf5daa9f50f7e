#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/reflection/TypeRegistry.h"
#include "platform/ui/UiEvent.h"

namespace Platform {

// A click bound in the scene: an operation of a registered component, by
// name, with its arguments.
//   {"target": {"path": "Canvas/UIManager", "type": "GlamDash.UIManager"}, "op": "StartLevel", "args": []}
struct ClickBinding {
  HandleId target;
  std::string type;
  std::string op;
  Json args = Json::array();

  // Logs and does nothing when the target is gone or has no such operation.
  void Run() const;
};

template <>
struct ValueTraits<ClickBinding> {
  static std::string TypeName() { return "click binding"; }
  static Json ToJson(const ClickBinding& binding, const ValueContext& c);
  static std::string FromJson(const Json& j, ClickBinding& out, const ValueContext& c);
  static void Remap(ClickBinding& binding, const CloneMap& map);
};

// A control that runs its handlers when clicked: first those bound in the
// scene, then those added by code. A click on a hidden, disabled or
// non-interactable button runs nothing.
class Button : public Component {
 public:
  bool interactable = true;
  std::vector<ClickBinding> clickBindings;
  UiEvent<> onClick;

  virtual void Click();

  static void Reflect(ClassBuilder<Button>& c);
};

}  // namespace Platform
