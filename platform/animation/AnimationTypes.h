#pragma once

#include "platform/reflection/TypeRegistry.h"

namespace Platform {

// Animator, under the name data files and automation use.
void RegisterAnimationTypes(TypeRegistry& registry);

}  // namespace Platform
