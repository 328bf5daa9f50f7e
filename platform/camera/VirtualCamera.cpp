#include "platform/camera/VirtualCamera.h"

#include "platform/scene/Engine.h"
#include "platform/camera/CameraSystem.h"

namespace Platform {

void VirtualCamera::Reflect(ClassBuilder<VirtualCamera>& c) {
  c.Field("priority", &VirtualCamera::priority)
      .Field("follow", &VirtualCamera::follow)
      .Field("followOffset", &VirtualCamera::followOffset)
      .Field("lookAt", &VirtualCamera::lookAt)
      .Field("fieldOfView", &VirtualCamera::fieldOfView);
}

const CameraState& VirtualCamera::UpdateState(float deltaTime) {
  Node& node = GetNode();
  SceneObject* followed = follow.Get();
  state.rawPosition = followed != nullptr ? followed->GetNode().Position() + followOffset : node.Position();
  state.rawOrientation = node.Rotation();
  state.fieldOfView = fieldOfView;
  AfterStage(CameraStage::Body, deltaTime);
  if (SceneObject* target = lookAt.Get()) {
    Vec3 towards = target->GetNode().Position() - state.rawPosition;
    if (towards.Length() > 1e-6f) state.rawOrientation = Quat::LookRotation(towards);
  }
  AfterStage(CameraStage::Aim, deltaTime);
  AfterStage(CameraStage::Noise, deltaTime);
  AfterStage(CameraStage::Finalize, deltaTime);
  // A camera nothing moves keeps its authored placement to the last bit.
  bool moved = followed != nullptr || lookAt.Get() != nullptr || Object().GetComponent<CameraExtension>() != nullptr;
  if (moved) {
    node.SetPosition(state.rawPosition);
    node.SetRotation(state.rawOrientation);
  }
  return state;
}

void VirtualCamera::AfterStage(CameraStage stage, float deltaTime) {
  // An extension may add or remove components: walk handles, not the list.
  std::vector<Ref<CameraExtension>> extensions;
  for (CameraExtension* each : Object().GetComponents<CameraExtension>()) extensions.emplace_back(each);
  for (const Ref<CameraExtension>& ref : extensions) {
    auto* extension = dynamic_cast<CameraExtension*>(GetEngine().ResolveComponent(ref.Id()));
    if (extension != nullptr && extension->IsActiveAndEnabled()) {
      extension->PostPipelineStageCallback(*this, stage, state, deltaTime);
    }
  }
}

void VirtualCamera::OnEnable() { CameraSystem::Of(GetEngine()).Add(*this); }

void VirtualCamera::OnDisable() {
  if (auto* cameras = GetEngine().TryGet<CameraSystem>()) cameras->Remove(*this);
}

}  // namespace Platform
