#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/TypeRegistry.h"

namespace Platform {

// A collision volume (a box for now). Switching it off (enabled) takes it
// out of every contact and query.
class Collider : public Component {
 public:
  bool isTrigger = true;
  Vec3 center;
  Vec3 size = Vec3::One();

  static void Reflect(ClassBuilder<Collider>& c) {
    c.Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center).Field("size", &Collider::size);
  }
};

}  // namespace Platform
