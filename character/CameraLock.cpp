/*
 * Pins the camera's raw x to m_XPosition when its Body stage is reported; other stages and axes
 * pass through untouched.
 */
#include "character/CameraLock.h"

void CameraLock::Reflect(Platform::ClassBuilder<CameraLock>& c) { c.Field("m_XPosition", &CameraLock::m_XPosition); }

void CameraLock::PostPipelineStageCallback(Platform::VirtualCamera& /*camera*/, Platform::CameraStage stage,
                                           Platform::CameraState& state, float /*deltaTime*/) {
  if (stage != Platform::CameraStage::Body) return;
  state.rawPosition.x = m_XPosition;
}
