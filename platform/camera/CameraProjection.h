#pragma once

#include "platform/math/Math.h"
#include "platform/camera/Camera.h"
#include "platform/ui/Vec2.h"

namespace Platform {

struct CameraRay {
  Vec3 origin;
  Vec3 direction;  // unit length
};

// Screen to world through a camera, the inverse of
// Camera::WorldToScreenPoint: screen pixels with the origin at the lower
// left, on the user interface's screen size.
class CameraProjection {
 public:
  // z is the distance in front of the camera (negative: behind it).
  static Vec3 ScreenToWorldPoint(const Camera& camera, const Vec3& screen);
  // From the camera through the screen point.
  static CameraRay ScreenPointToRay(const Camera& camera, const Vec2& screen);
};

}  // namespace Platform
