/*
 * Exposes a camera's settings to the type registry, projects world points to screen pixels, and
 * reports to CameraSystem when the camera goes live, stops or moves in the hierarchy. Those
 * reports advance the counter by which CameraSystem knows that its cached camera order is stale.
 */
#include "platform/camera/Camera.h"

#include <cmath>

#include "platform/camera/CameraSystem.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiSystem.h"

namespace Platform {

void Camera::Reflect(ClassBuilder<Camera>& c) {
  c.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Property<bool>(
          "active", [](Camera& camera) { return camera.IsActiveAndEnabled(); },
          [](Camera& camera, bool on) { camera.SetEnabled(on); })
      .Op("WorldToScreenPoint", &Camera::WorldToScreenPoint);
}

Camera* Camera::Main() {
  Engine* engine = Engine::Current();
  return engine != nullptr ? MainOf(*engine) : nullptr;
}

Camera* Camera::MainOf(const Engine& engine) { return engine.Get<CameraSystem>().MainCamera(); }

void Camera::OnEnable() { CameraSystem::Of(GetEngine()).CameraShown(*this); }

void Camera::OnDisable() { CameraSystem::Of(GetEngine()).CameraHidden(*this); }

void Camera::OnHierarchyPlaceChanged() { CameraSystem::Of(GetEngine()).CamerasChanged(); }

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  Vec2 screen = UiSystem::Of(GetEngine()).ScreenSize();
  Vec3 view = GetNode().InverseTransformPoint(world);
  float depth = view.z;
  // On the camera's plane a point has no screen position; keep it finite.
  constexpr float kNearest = 1e-6f;
  // Keeping the sign leaves the point on its own side of the plane; the returned z is still the
  // unclamped depth.
  if (std::abs(depth) < kNearest) depth = depth < 0 ? -kNearest : kNearest;
  float halfHeight = screen.y / 2;
  // The focal length in pixels: a height of 1080 at 60 degrees gives 540 / tan(30°), about 935, so
  // a point 1 unit up at depth 10 lands about 93.5 pixels above the centre.
  float focal = halfHeight / std::tan(fieldOfView * kDegToRad / 2);
  return {screen.x / 2 + view.x / depth * focal, halfHeight + view.y / depth * focal, view.z};
}

}  // namespace Platform
