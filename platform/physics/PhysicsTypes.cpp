/*
 * Hands the two physics component classes to the given registry, each under a fixed string.
 */
#include "platform/physics/PhysicsTypes.h"

#include "platform/physics/Body.h"
#include "platform/physics/Collider.h"

namespace Platform {

void RegisterPhysicsTypes(TypeRegistry& registry) {
  registry.RegisterComponent<Collider>("Collider");
  registry.RegisterComponent<Body>("Body");
}

}  // namespace Platform
