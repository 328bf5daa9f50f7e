#pragma once

#include "platform/scene/Component.h"
#include "platform/math/Math.h"

namespace Platform {

class VirtualCamera;

// The stages a virtual camera goes through every frame, in this order.
enum class CameraStage { Body = 0, Aim = 1, Noise = 2, Finalize = 3 };

// The camera being built by a virtual camera's stages.
struct CameraState {
  Vec3 rawPosition;
  Quat rawOrientation;
  float fieldOfView = 60;
};

// A component beside a virtual camera that adjusts its state after each
// stage (e.g. holds the camera at a fixed sideways position).
class CameraExtension : public Component {
 protected:
  friend class VirtualCamera;
  virtual void PostPipelineStageCallback(VirtualCamera& camera, CameraStage stage, CameraState& state,
                                         float deltaTime) = 0;
};

}  // namespace Platform
