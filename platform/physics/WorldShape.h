#pragma once

#include "platform/math/Math.h"
#include "platform/physics/Bounds.h"

namespace Platform {

// A convex volume placed in the world: a core (a point, a segment or an
// oriented box) grown by a radius. A sphere is a point with a radius, a
// capsule a segment with one, a box a box with none. Every query works on
// cores and adds the radii afterwards.
struct WorldShape {
  enum class Core { Point, Segment, Box };

  Core core = Core::Point;
  Vec3 center;       // the point, the segment's middle or the box's centre
  Vec3 halfSegment;  // segment: its ends are center ± halfSegment
  Quat rotation;     // box
  Vec3 halfExtents;  // box
  float radius = 0;

  static WorldShape Point(const Vec3& at, float radius = 0);
  static WorldShape Segment(const Vec3& a, const Vec3& b, float radius);
  static WorldShape Box(const Vec3& center, const Vec3& halfExtents, const Quat& rotation = {});

  // The core's farthest point along a direction.
  Vec3 Support(const Vec3& direction) const;
  WorldShape Translated(const Vec3& by) const;
  Bounds GetBounds() const;
};

}  // namespace Platform
