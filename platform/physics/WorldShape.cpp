/*
 * Builds convex shapes in world space and answers the two questions the distance code asks of
 * them. Support gives the extreme point of the core and leaves the radius out, whereas GetBounds
 * adds it, so the bounds enclose the whole grown shape. Everything but the centre is relative to
 * it, which is why Translated moves only that.
 */
#include "platform/physics/WorldShape.h"

#include <cmath>

namespace Platform {

WorldShape WorldShape::Point(const Vec3& at, float radius) {
  WorldShape shape;
  shape.core = Core::Point;
  shape.center = at;
  shape.radius = radius;
  return shape;
}

WorldShape WorldShape::Segment(const Vec3& a, const Vec3& b, float radius) {
  WorldShape shape;
  shape.core = Core::Segment;
  // Ends (0, 0, 0) and (0, 2, 0) become centre (0, 1, 0) and half (0, 1, 0).
  shape.center = (a + b) * 0.5f;
  shape.halfSegment = (b - a) * 0.5f;
  shape.radius = radius;
  return shape;
}

WorldShape WorldShape::Box(const Vec3& center, const Vec3& halfExtents, const Quat& rotation) {
  WorldShape shape;
  shape.core = Core::Box;
  shape.center = center;
  shape.halfExtents = halfExtents;
  shape.rotation = rotation;
  return shape;
}

Vec3 WorldShape::Support(const Vec3& direction) const {
  switch (core) {
    case Core::Point:
      return center;
    case Core::Segment:
      // For a direction square to the segment both ends are equally far, and the positive one is
      // taken.
      return Vec3::Dot(direction, halfSegment) >= 0 ? center + halfSegment : center - halfSegment;
    case Core::Box: {
      // In the box's own axes the farthest corner follows from the sign of each component alone.
      Vec3 local = rotation.Inverse().Rotate(direction);
      Vec3 corner{local.x >= 0 ? halfExtents.x : -halfExtents.x, local.y >= 0 ? halfExtents.y : -halfExtents.y,
                  local.z >= 0 ? halfExtents.z : -halfExtents.z};
      return center + rotation.Rotate(corner);
    }
  }
  return center;
}

WorldShape WorldShape::Translated(const Vec3& by) const {
  WorldShape moved = *this;
  moved.center += by;
  return moved;
}

Bounds WorldShape::GetBounds() const {
  Vec3 reach;
  switch (core) {
    case Core::Point:
      break;
    case Core::Segment:
      reach = {std::abs(halfSegment.x), std::abs(halfSegment.y), std::abs(halfSegment.z)};
      break;
    case Core::Box: {
      // Most boxes stand unturned; the turned sum below gives the same then.
      if (rotation.x == 0 && rotation.y == 0 && rotation.z == 0 && rotation.w == 1) {
        reach = {std::abs(halfExtents.x), std::abs(halfExtents.y), std::abs(halfExtents.z)};
        break;
      }
      // Each world axis gathers the box's extents through the absolute rotation.
      Vec3 ax = rotation.Rotate({halfExtents.x, 0, 0});
      Vec3 ay = rotation.Rotate({0, halfExtents.y, 0});
      Vec3 az = rotation.Rotate({0, 0, halfExtents.z});
      // Half extents (2, 1, 3) turned a quarter about z reach (1, 2, 3).
      reach = {std::abs(ax.x) + std::abs(ay.x) + std::abs(az.x), std::abs(ax.y) + std::abs(ay.y) + std::abs(az.y),
               std::abs(ax.z) + std::abs(ay.z) + std::abs(az.z)};
      break;
    }
  }
  // For a point core the radius is the whole reach.
  reach += Vec3{radius, radius, radius};
  return {center - reach, center + reach};
}

}  // namespace Platform
