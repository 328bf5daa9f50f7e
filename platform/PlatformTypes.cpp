#include "platform/PlatformTypes.h"

#include "platform/VirtualCamera.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace Platform {

void RegisterPlatformTypes(TypeRegistry& registry) {
  registry.RegisterComponent<VirtualCamera>("VirtualCamera");
  registry.RegisterComponent<Text>("Text");
  registry.RegisterComponent<Slider>("Slider");
}

}  // namespace Platform
