/*
 * Enters VirtualCamera in the given registry, making it available by name.
 */
#include "platform/camera/CameraTypes.h"

#include "platform/camera/VirtualCamera.h"

namespace Platform {

void RegisterCameraTypes(TypeRegistry& registry) { registry.RegisterComponent<VirtualCamera>("VirtualCamera"); }

}  // namespace Platform
