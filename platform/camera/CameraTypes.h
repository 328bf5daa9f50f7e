#pragma once

#include "platform/reflection/TypeRegistry.h"

namespace Platform {

// VirtualCamera, under the name data files and automation use (Camera
// itself is registered with the user interface types).
void RegisterCameraTypes(TypeRegistry& registry);

}  // namespace Platform
