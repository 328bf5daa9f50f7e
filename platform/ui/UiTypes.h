#pragma once

#include "platform/reflection/TypeRegistry.h"

namespace Platform {

// The user-interface components, under the names data files and the
// automation interface use for them.
void RegisterUiTypes(TypeRegistry& registry);

}  // namespace Platform
