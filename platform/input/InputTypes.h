#pragma once

#include "platform/reflection/TypeRegistry.h"

namespace Platform {

// StickWidget, under the name data files and automation use.
void RegisterInputTypes(TypeRegistry& registry);

}  // namespace Platform
