#include "platform/camera/CameraTypes.h"

#include "platform/VirtualCamera.h"

namespace Platform {

void RegisterCameraTypes(TypeRegistry& registry) { registry.RegisterComponent<VirtualCamera>("VirtualCamera"); }

}  // namespace Platform
