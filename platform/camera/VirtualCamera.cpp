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
  // The handles' room is kept between stages (taken out while walked, so a
  // callback that updates this camera again gets its own).
  std::vector<HandleId> extensions;
  extensions.swap(extensionScratch);
  extensions.clear();
  for (const auto& component : Object().Components()) {
    if (dynamic_cast<const CameraExtension*>(component.get()) != nullptr) extensions.push_back(component->Id());
  }
  for (const HandleId& id : extensions) {
    // The handles are extensions' own; a destroyed one is null.
    auto* extension = static_cast<CameraExtension*>(GetEngine().ResolveComponent(id));
    if (extension != nullptr && extension->IsActiveAndEnabled()) {
      extension->PostPipelineStageCallback(*this, stage, state, deltaTime);
    }
  }
  extensionScratch.swap(extensions);
}

void VirtualCamera::OnEnable() { CameraSystem::Of(GetEngine()).Add(*this); }

void VirtualCamera::OnDisable() {
  if (auto* cameras = GetEngine().TryGet<CameraSystem>()) cameras->Remove(*this);
}

}  // namespace Platform
