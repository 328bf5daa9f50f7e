#pragma once

#include "platform/reflection/TypeRegistry.h"

namespace QXTOOL {

// The publisher shell, its panels, the native-ad slots and the shell's
// static switches.
void RegisterShellTypes(Platform::TypeRegistry& registry);

}  // namespace QXTOOL
