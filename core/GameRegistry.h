#pragma once

#include "platform/reflection/TypeRegistry.h"

namespace GlamDash {

// Names every class of the game to the registry, for data files and the
// automation interface alike.
void RegisterGameTypes(Platform::TypeRegistry& registry);

}  // namespace GlamDash
