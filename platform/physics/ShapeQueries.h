#pragma once

#include "platform/physics/WorldShape.h"

namespace Platform {

// Closest approach of two shapes' cores.
struct ShapeDistance {
  bool coresOverlap = false;
  float distance = 0;  // between the surfaces (radii taken off); 0 or less when touching
  Vec3 pointA;         // closest points on the cores
  Vec3 pointB;
};

// First touch of a moving shape against another.
struct ShapeSweep {
  bool hit = false;
  bool startsTouching = false;  // touching at the start of the motion already
  float fraction = 0;           // of the motion, 0 to 1
  Vec3 normal;                  // from the other shape towards the moving one
  Vec3 point;                   // on the other shape's surface
};

// Geometry of convex shapes: distance by GJK, motion by conservative
// advancement (exact for translations of convex shapes, so nothing thin is
// ever skipped).
class ShapeQueries {
 public:
  // Surfaces closer than this count as touching.
  static constexpr float kContactTolerance = 1e-4f;

  static ShapeDistance Distance(const WorldShape& a, const WorldShape& b);
  static bool Overlap(const WorldShape& a, const WorldShape& b);
  // Within the contact tolerance: what a sweep counts as a touch.
  static bool Touching(const WorldShape& a, const WorldShape& b);
  // a moves by `motion` while b stays (pass the relative motion when both
  // move). The touch is where the surfaces come within `skin`; the sweep
  // stops a little short of that, so the normal stays well defined.
  static ShapeSweep Sweep(const WorldShape& a, const Vec3& motion, const WorldShape& b, float skin = kContactTolerance);
};

}  // namespace Platform
