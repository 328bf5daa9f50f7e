#pragma once

#include <string_view>

#include "platform/math/Math.h"

namespace Platform {

// How a character moves without skeletal animation: a small offset, turn
// and squash about the animator's own origin, chosen from the name of the
// state playing (walk bob, cry, dance, win and lose poses, idle breathing).
struct MotionPose {
  Vec3 offset;
  Quat rotation;
  Vec3 scale = Vec3::One();
};

class ProceduralMotion {
 public:
  // `seconds` is how long the state has played; `steerYaw` (degrees) is how
  // far the character is turned from its path by steering: a runner leans
  // into that side, as into a curve.
  static MotionPose For(std::string_view state, float seconds, float steerYaw = 0);
};

}  // namespace Platform
