/*
 * Lists the body with the engine's physics system while it is enabled; leaving is skipped if that
 * system is absent.
 */
#include "platform/physics/Body.h"

#include "platform/scene/Engine.h"
#include "platform/physics/PhysicsSystem.h"

namespace Platform {

void Body::OnEnable() { PhysicsSystem::Of(GetEngine()).Add(*this); }

void Body::OnDisable() {
  if (auto* physics = GetEngine().TryGet<PhysicsSystem>()) physics->Remove(*this);
}

}  // namespace Platform
