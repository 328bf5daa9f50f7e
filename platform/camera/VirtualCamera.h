#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/reflection/TypeRegistry.h"
#include "platform/camera/CameraExtension.h"

namespace Platform {

// A camera placement. Of the shown ones, the highest priority drives the
// main camera (on equal priorities the one shown last); with none shown the
// main camera is left where it is.
//
// Every frame, after the per-frame steps, each shown virtual camera builds
// its state: the body stage places it (at `follow` plus `followOffset`, or
// where its node stands), the aim stage turns it (towards `lookAt`, or as
// its node is turned), then noise and finalize (nothing of their own). Each
// live CameraExtension on the same object is called after every stage. The
// result is written back to its node.
class VirtualCamera : public Component {
 public:
  int priority = 10;
  ObjectRef follow;
  Vec3 followOffset;  // in world axes
  ObjectRef lookAt;
  float fieldOfView = 60;

  // Runs the stages now; the camera system calls it once per frame.
  const CameraState& UpdateState(float deltaTime);
  const CameraState& State() const { return state; }

  static void Reflect(ClassBuilder<VirtualCamera>& c);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void AfterStage(CameraStage stage, float deltaTime);

  CameraState state;
  std::vector<HandleId> extensionScratch;
};

}  // namespace Platform
