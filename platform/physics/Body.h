#pragma once

#include "platform/scene/Component.h"
#include "platform/math/Math.h"
#include "platform/reflection/TypeRegistry.h"

namespace Platform {

// A physics body: the collision volumes on its object and below it move
// with it and touch other volumes (trigger contacts need a body on at least
// one side).
//
// Kinematic: moved only by its node (code, tweens); physics never moves it.
// Simulated: in every fixed step its velocity (plus gravity when useGravity)
// moves it, and its solid volumes stop against other solid volumes,
// sliding along them. Moving the node directly works in both modes.
class Body final : public Component {
 public:
  bool isKinematic = false;
  bool useGravity = false;
  Vec3 velocity;

  static void Reflect(ClassBuilder<Body>& c) {
    c.Field("isKinematic", &Body::isKinematic)
        .Field("useGravity", &Body::useGravity)
        .Field("velocity", &Body::velocity);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Platform
