#pragma once

#include "platform/reflection/TypeRegistry.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace GlamDash {

// Shows or hides one panel from a button bound to Show or Hide: the
// settings screen's open and close controls, the rare-skin announcement's
// close control.
class PanelSwitch : public Platform::Component {
 public:
  Platform::ObjectRef panel;

  void Show();
  void Hide();

  static void Reflect(Platform::ClassBuilder<PanelSwitch>& c);

 private:
  void Set(bool shown);
};

}  // namespace GlamDash
