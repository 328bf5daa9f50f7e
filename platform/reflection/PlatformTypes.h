#pragma once

#include "platform/reflection/TypeRegistry.h"

namespace Platform {

// The engine's own components, under the names data files and the
// automation interface use for them.
void RegisterPlatformTypes(TypeRegistry& registry);

}  // namespace Platform
