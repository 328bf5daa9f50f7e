#pragma once

#include "platform/reflection/TypeRegistry.h"
#include "platform/camera/CameraExtension.h"

// Holds a following virtual camera at one world x, so steering never
// swings it sideways; it still turns to look at its target.
class CameraLock : public Platform::CameraExtension {
 public:
  float m_XPosition = 0;

  static void Reflect(Platform::ClassBuilder<CameraLock>& c);

 protected:
  void PostPipelineStageCallback(Platform::VirtualCamera& camera, Platform::CameraStage stage,
                                 Platform::CameraState& state, float deltaTime) override;
};
