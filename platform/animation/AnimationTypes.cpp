/*
 * Registers the Animator component under a fixed name that scripts and data rely on.
 */
#include "platform/animation/AnimationTypes.h"

#include "platform/animation/Animator.h"

namespace Platform {

void RegisterAnimationTypes(TypeRegistry& registry) { registry.RegisterComponent<Animator>("Animator"); }

}  // namespace Platform
