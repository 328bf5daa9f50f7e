/*
 * Turns a collider's local shape values and its node's pose into a world-space volume, and tells
 * the physics system when that volume may have changed. Enabling adds the collider to the system
 * and disabling removes it. In between, the setters store their value and go through ShapeChanged,
 * which only marks the collider there; the system calls GetWorldShape later, so several changes
 * before a step are marked once.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/physics/Body.h"
#include "platform/physics/PhysicsSystem.h"

namespace Platform {

namespace {

Vec3 Abs(const Vec3& v) { return {std::abs(v.x), std::abs(v.y), std::abs(v.z)}; }

float AxisOf(const Vec3& v, CapsuleAxis axis) {
  return axis == CapsuleAxis::X ? v.x : axis == CapsuleAxis::Y ? v.y : v.z;
}

Vec3 UnitAxis(CapsuleAxis axis) {
  return axis == CapsuleAxis::X ? Vec3{1, 0, 0} : axis == CapsuleAxis::Y ? Vec3{0, 1, 0} : Vec3{0, 0, 1};
}

// A round shape grows with the largest scale across its axis.
float RadialScale(const Vec3& scale, CapsuleAxis axis) {
  switch (axis) {
    case CapsuleAxis::X:
      return std::max(scale.y, scale.z);
    case CapsuleAxis::Y:
      return std::max(scale.x, scale.z);
    case CapsuleAxis::Z:
      return std::max(scale.x, scale.y);
  }
  return 1;
}

}  // namespace

// Writes through these fields bypass the setters, so FieldsWritten has to follow them for physics
// to notice. Layer and bounds have only a getter.
void Collider::Reflect(ClassBuilder<Collider>& c) {
  c.Field("shape", &Collider::shape)
      .Field("isTrigger", &Collider::isTrigger)
      .Field("center", &Collider::center)
      .Field("size", &Collider::size)
      .Field("radius", &Collider::radius)
      .Field("height", &Collider::height)
      .Field("direction", &Collider::direction)
      .Property<int>("layer", [](Collider& self) { return self.Layer(); })
      .Property<Bounds>("bounds", [](Collider& self) { return self.GetBounds(); });
}

WorldShape Collider::GetWorldShape() const {
  WorldPose pose = GetNode().PoseOf(center);
  // A mirrored node has a negative scale; only its magnitude sizes the shape.
  Vec3 scale = Abs(pose.scale);
  const Quat& rotation = pose.rotation;
  const Vec3& middle = pose.point;
  switch (shape) {
    case ColliderShape::Box:
      // Size is the full edge length but the box takes half-extents: an edge of 2 at scale 3 gives
      // 3.
      return WorldShape::Box(middle, Abs(size).Scaled(scale) * 0.5f, rotation);
    case ColliderShape::Sphere:
      return WorldShape::Point(middle, std::abs(radius) * std::max({scale.x, scale.y, scale.z}));
    case ColliderShape::Capsule: {
      float r = std::abs(radius) * RadialScale(scale, direction);
      // Height includes both round ends, so the radius comes off each half: height 2 and radius
      // 0.5 at scale 1 leave 0.5 on each side of the middle. A height below the diameter clamps to
      // 0, leaving a sphere.
      float half = std::max(std::abs(height) * AxisOf(scale, direction) * 0.5f - r, 0.0f);
      Vec3 along = rotation.Rotate(UnitAxis(direction)) * half;
      return WorldShape::Segment(middle - along, middle + along, r);
    }
  }
  return WorldShape::Point(middle);
}

Bounds Collider::GetBounds() const { return GetWorldShape().GetBounds(); }

// The walk starts at the collider's own node, so the nearest body wins. A disabled body is
// returned too; PhysicsSystem::LiveBody filters those out.
Body* Collider::AttachedBody() const {
  // Physics asks for every volume whenever the hierarchy changes.
  for (const Node* node = &GetNode(); node != nullptr; node = node->Parent()) {
    for (const auto& component : node->Object().Components()) {
      if (Body* body = CastComponent<Body>(component.get())) return body;
    }
  }
  return nullptr;
}

int Collider::Layer() const { return Object().Layer(); }

void Collider::SetShape(ColliderShape value) {
  shape = value;
  ShapeChanged();
}

void Collider::SetCenter(const Vec3& value) {
  center = value;
  ShapeChanged();
}

void Collider::SetSize(const Vec3& value) {
  size = value;
  ShapeChanged();
}

void Collider::SetRadius(float value) {
  radius = value;
  ShapeChanged();
}

void Collider::SetHeight(float value) {
  height = value;
  ShapeChanged();
}

void Collider::SetDirection(CapsuleAxis value) {
  direction = value;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  if (!IsActiveAndEnabled()) return;  // joining physics works its shape out anyway
  if (auto* physics = GetEngine().TryGet<PhysicsSystem>()) physics->Reshape(*this);
}

void Collider::OnEnable() {
  WarnAboutBadValues();
  PhysicsSystem::Of(GetEngine()).Add(*this);
}

void Collider::OnDisable() {
  if (auto* physics = GetEngine().TryGet<PhysicsSystem>()) physics->Remove(*this);
}

void Collider::TellTriggerEnter(Component& receiver, Collider& other) {
  // Naming the method through Collider satisfies protected access, while the pointer belongs to
  // Component and so can be called on a receiver of another class.
  auto call = &Collider::OnTriggerEnter;
  (receiver.*call)(other);
}

// Runs on enabling only and changes nothing; GetWorldShape takes the magnitudes itself.
void Collider::WarnAboutBadValues() const {
  bool negative = size.x < 0 || size.y < 0 || size.z < 0 || radius < 0 || height < 0;
  if (negative) Log::Warning("Collider on " + Object().Path() + ": negative sizes are taken as positive");
  if (Layer() < 0 || Layer() > 31) {
    Log::Warning("Collider on " + Object().Path() + ": layer " + std::to_string(Layer()) +
                 " is outside 0 to 31, so no layer mask or contact ever includes it");
  }
}

}  // namespace Platform
