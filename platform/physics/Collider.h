#pragma once

#include <array>
#include <string_view>

#include "platform/scene/Component.h"
#include "platform/math/Math.h"
#include "platform/reflection/TypeRegistry.h"
#include "platform/physics/Bounds.h"
#include "platform/physics/WorldShape.h"

namespace Platform {

class Body;

enum class ColliderShape { Box, Sphere, Capsule };
enum class CapsuleAxis { X, Y, Z };

template <>
struct EnumNames<ColliderShape> {
  static constexpr std::array<std::string_view, 3> names{"Box", "Sphere", "Capsule"};
};
template <>
struct EnumNames<CapsuleAxis> {
  static constexpr std::array<std::string_view, 3> names{"X", "Y", "Z"};
};

// A collision volume on its object's node: a box (center, size), a sphere
// (center, radius) or a capsule (center, radius, height along an axis), all
// scaled with the node. Its physics layer is its object's layer.
//
// A volume takes part in contacts and queries only while it is live
// (enabled on a shown object); switching it off or destroying it drops every
// contact it had, so switching it on again over another volume touches anew.
// It belongs to the Body on its own object or its nearest ancestor; volumes
// without a body never move under physics and never touch each other.
class Collider : public Component {
 public:
  ColliderShape shape = ColliderShape::Box;
  bool isTrigger = true;
  Vec3 center;
  Vec3 size = Vec3::One();  // box
  float radius = 0.5f;      // sphere, capsule
  float height = 2;         // capsule, ends included
  CapsuleAxis direction = CapsuleAxis::Y;

  // The volume where it stands now.
  WorldShape GetWorldShape() const;
  Bounds GetBounds() const;
  Body* AttachedBody() const;
  int Layer() const;

  static void Reflect(ClassBuilder<Collider>& c);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsSystem;
  // OnTriggerEnter is protected on Component; a Component may name it.
  static void TellTriggerEnter(Component& receiver, Collider& other);
  void WarnAboutBadValues() const;
};

}  // namespace Platform
