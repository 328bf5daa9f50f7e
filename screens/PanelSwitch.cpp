/*
 * Turns one referenced panel on or off; Show and Hide both go through Set, which logs a warning
 * and does nothing when the panel is missing.
 */
#include "screens/PanelSwitch.h"

#include "platform/diagnostics/Log.h"
#include "platform/scene/SceneObject.h"

namespace GlamDash {

void PanelSwitch::Reflect(Platform::ClassBuilder<PanelSwitch>& c) {
  c.Field("panel", &PanelSwitch::panel).Op("Show", &PanelSwitch::Show).Op("Hide", &PanelSwitch::Hide);
}

void PanelSwitch::Set(bool shown) {
  // Looked up on each call, so no pointer is kept between clicks.
  Platform::SceneObject* target = panel.Get();
  if (target == nullptr) {
    Platform::Log::Warning("PanelSwitch on " + Object().Path() + ": no panel to " + (shown ? "show" : "hide"));
    return;
  }
  target->SetActive(shown);
}

void PanelSwitch::Show() { Set(true); }

void PanelSwitch::Hide() { Set(false); }

}  // namespace GlamDash
