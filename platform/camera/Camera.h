#pragma once

#include "platform/scene/Component.h"
#include "platform/math/Math.h"
#include "platform/reflection/TypeRegistry.h"

namespace Platform {

// A perspective camera looking along its node's forward axis (+z), with a
// vertical field of view in degrees. It projects world points onto the
// screen of the user interface (pixels, origin lower left), e.g. to start a
// flying pickup where the heroine stands.
class Camera : public Component {
 public:
  float fieldOfView = 60;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;

  // The first shown and enabled camera in the loaded scenes, or null.
  static Camera* Main();
  static Camera* MainOf(const Engine& engine);

  // x, y in screen pixels; z the distance in front of the camera (negative
  // behind it).
  Vec3 WorldToScreenPoint(const Vec3& world) const;

  static void Reflect(ClassBuilder<Camera>& c);

 protected:
  // The main camera is looked up every frame; these keep that lookup's
  // cache honest.
  void OnEnable() override;
  void OnDisable() override;
  void OnHierarchyPlaceChanged() override;
};

}  // namespace Platform
