#pragma once

#include "platform/reflection/TypeRegistry.h"

namespace Platform {

// Collider and Body, under the names data files and automation use.
void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace Platform
