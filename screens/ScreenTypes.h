#pragma once

#include "platform/reflection/TypeRegistry.h"

namespace GlamDash {

// The start screen, the end screens, the chest room and the settings screen.
void RegisterScreenTypes(Platform::TypeRegistry& registry);

}  // namespace GlamDash
