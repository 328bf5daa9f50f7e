/*
 * Maps screen pixels back into the world by reversing the camera's perspective division and then
 * applying its node's transform. The ray is built on the point conversion, so both share its field
 * of view check.
 */
#include "platform/camera/CameraProjection.h"

#include <cmath>
#include <string>

#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/ui/UiSystem.h"

namespace Platform {

namespace {

// At 0 degrees the tangent is zero and the focal length would be infinite. A NaN fails both
// comparisons and is refused too.
bool UsableFieldOfView(const Camera& camera) {
  if (camera.fieldOfView > 0 && camera.fieldOfView < 180) return true;
  Log::Error("Camera on " + camera.Object().Path() + ": field of view must be between 0 and 180 degrees, got " +
             std::to_string(camera.fieldOfView));
  return false;
}

}  // namespace

Vec3 CameraProjection::ScreenToWorldPoint(const Camera& camera, const Vec3& screen) {
  const Node& node = camera.GetNode();
  if (!UsableFieldOfView(camera)) return node.Position();
  Vec2 size = UiSystem::Of(camera.GetEngine()).ScreenSize();
  float halfHeight = size.y / 2;
  float focal = halfHeight / std::tan(camera.fieldOfView * kDegToRad / 2);
  float depth = screen.z;
  Vec3 view{(screen.x - size.x / 2) * depth / focal, (screen.y - halfHeight) * depth / focal, depth};
  return node.TransformPoint(view);
}

CameraRay CameraProjection::ScreenPointToRay(const Camera& camera, const Vec2& screen) {
  Vec3 origin = camera.GetNode().Position();
  // Depth 1 will do, as only the direction is kept.
  Vec3 ahead = ScreenToWorldPoint(camera, {screen.x, screen.y, 1});
  Vec3 direction = (ahead - origin).Normalized();
  // A refused field of view yields the camera's own position, so the difference is zero; the
  // forward axis then stands in.
  if (direction.Length() == 0) direction = camera.GetNode().Forward();
  return {origin, direction};
}

}  // namespace Platform
