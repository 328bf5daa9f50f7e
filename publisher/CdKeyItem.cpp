/*
 * Finds the button on its own object at the first frame and logs the object's name on each click.
 */
#include "publisher/CdKeyItem.h"

#include "platform/diagnostics/Log.h"
#include "platform/ui/Button.h"

namespace QXTOOL {

void CdKeyItem::Reflect(Platform::ClassBuilder<CdKeyItem>& c) { c.Field("ButItem", &CdKeyItem::ButItem); }

void CdKeyItem::OnFirstFrame() {
  // Replaces whatever the reflected field held before, even with null.
  ButItem = GetComponent<Platform::Button>();
  if (Platform::Button* button = ButItem.Get()) {
    button->onClick.AddListener(this, &CdKeyItem::Clicked);
  } else {
    Platform::Log::Error("CdKeyItem on " + Object().Path() + " has no button");
  }
}

void CdKeyItem::Clicked() { Platform::Log::Info(Object().Name()); }

}  // namespace QXTOOL
