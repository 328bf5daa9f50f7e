#pragma once

#include "platform/TypeRegistry.h"

namespace Platform {

// Animator, under the name data files and automation use.
void RegisterAnimationTypes(TypeRegistry& registry);

}  // namespace Platform
