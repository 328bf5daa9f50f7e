#pragma once

#include "platform/reflection/TypeRegistry.h"

namespace GlamDash {

// The heroine's run, outfit and end-of-level characters.
void RegisterCharacterTypes(Platform::TypeRegistry& registry);

}  // namespace GlamDash
