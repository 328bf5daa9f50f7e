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
//
// The shape's values are set through setters (or the registry), so physics
// learns which volumes changed instead of checking every one each step.
class Collider final : public Component {
 public:
  bool isTrigger = true;

  ColliderShape Shape() const { return shape; }
  void SetShape(ColliderShape value);
  const Vec3& Center() const { return center; }
  void SetCenter(const Vec3& value);
  const Vec3& Size() const { return size; }
  void SetSize(const Vec3& value);
  float Radius() const { return radius; }
  void SetRadius(float value);
  float Height() const { return height; }
  void SetHeight(float value);
  CapsuleAxis Direction() const { return direction; }
  void SetDirection(CapsuleAxis value);
  // After registry writes (data files, automation).
  void FieldsWritten() { ShapeChanged(); }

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
  void ShapeChanged();

  // OnTriggerEnter is protected on Component; a Component may name it.
  static void TellTriggerEnter(Component& receiver, Collider& other);
  void WarnAboutBadValues() const;

  ColliderShape shape = ColliderShape::Box;
  Vec3 center;
  Vec3 size = Vec3::One();  // box
  float radius = 0.5f;      // sphere, capsule
  float height = 2;         // capsule, ends included
  CapsuleAxis direction = CapsuleAxis::Y;
};

}  // namespace Platform
