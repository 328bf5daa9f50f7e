/*
 * Swaps one image between two sprites and exposes the fields and the toggle by name. Without an
 * image it only logs a warning with the object's path, so one unwired tab does not stop the
 * caller.
 */
#include "shop/TabIconSwap.h"

#include "platform/diagnostics/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"

namespace GlamDash {

void TabIconSwap::Reflect(Platform::ClassBuilder<TabIconSwap>& c) {
  c.Field("onSprite", &TabIconSwap::onSprite)
      .Field("offSprite", &TabIconSwap::offSprite)
      .Field("tabImage", &TabIconSwap::tabImage)
      .Op("ToggleTabImages", &TabIconSwap::ToggleTabImages);
}

void TabIconSwap::ToggleTabImages(bool isOn) {
  Platform::Image* image = tabImage.Get();
  if (image == nullptr) {
    Platform::Log::Warning("TabIconSwap " + Object().Path() + ": no tab image to light");
    return;
  }
  image->SetSprite(isOn ? onSprite : offSprite);
}

}  // namespace GlamDash
