/*
 * Enters the camera, UI and collider components in the type registry. The names are written out as
 * text, so renaming a class leaves its registered name unchanged.
 */
#include "platform/PlatformTypes.h"

#include "platform/VirtualCamera.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace Platform {

void RegisterPlatformTypes(TypeRegistry& registry) {
  registry.RegisterComponent<VirtualCamera>("VirtualCamera");
  registry.RegisterComponent<Text>("Text");
  registry.RegisterComponent<Slider>("Slider");
  registry.RegisterComponent<Image>("Image");
  registry.RegisterComponent<Collider>("Collider");
}

}  // namespace Platform
