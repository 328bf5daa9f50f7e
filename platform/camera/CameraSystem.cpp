/*
 * Picks the main camera and, each frame, moves it to the state of the winning virtual camera.
 * Cameras and virtual cameras are held as handles and resolved at each use, so destroyed ones drop
 * out as null. The main camera is found from the live list when scene order cannot matter, and
 * otherwise from a cached scene walk that is redone when the hierarchy version or the camera
 * change counter moves.
 */
#include "platform/camera/CameraSystem.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace Platform {

CameraSystem& CameraSystem::Of(Engine& engine) {
  return engine.Get<CameraSystem>();
}

Camera* CameraSystem::MainCamera(Engine& engine) { return Camera::MainOf(engine); }

void CameraSystem::CameraShown(Camera& camera) {
  ++cameraChanges;
  // A second entry for the same camera would be counted twice in WithoutSceneOrder and make a
  // single tagged camera look like two.
  if (std::find(live.begin(), live.end(), camera.Id()) == live.end()) live.push_back(camera.Id());
}

void CameraSystem::CameraHidden(Camera& camera) {
  ++cameraChanges;
  std::erase(live, camera.Id());
}

std::optional<Camera*> CameraSystem::WithoutSceneOrder() const {
  Camera* tagged = nullptr;
  Camera* any = nullptr;
  int taggedCount = 0;
  int liveCount = 0;
  for (const HandleId& id : live) {
    // The handles are Cameras' own; a destroyed one is null.
    auto* camera = static_cast<Camera*>(engine.ResolveComponent(id));
    if (camera == nullptr || !camera->IsActiveAndEnabled()) continue;
    ++liveCount;
    any = camera;
    if (camera->Object().CompareTag(kMainCameraTag)) {
      ++taggedCount;
      tagged = camera;
    }
  }
  // One tagged camera wins however many others are live. Two tagged ones, or two live ones with no
  // tag, leave the choice to scene order.
  if (taggedCount == 1) return tagged;
  if (taggedCount == 0 && liveCount <= 1) return any;
  return std::nullopt;
}

Camera* CameraSystem::MainCamera() const {
  if (std::optional<Camera*> found = WithoutSceneOrder()) return *found;
  // The change counter starts at 1 and the cached value at 0, so the first call that gets here
  // fills the cache.
  if (shownAtHierarchy != engine.HierarchyVersion() || shownAtChange != cameraChanges) {
    shownCameras.clear();
    for (Camera* camera : engine.FindAll<Camera>()) {
      if (camera->IsActiveAndEnabled()) shownCameras.push_back(camera->Id());
    }
    shownAtHierarchy = engine.HierarchyVersion();
    shownAtChange = cameraChanges;
  }
  // The one tagged "MainCamera" first: a steering camera may come earlier
  // in the scene. Tags are read each time: a few cameras, and a tag can
  // change alone.
  Camera* first = nullptr;
  for (const HandleId& id : shownCameras) {
    auto* camera = static_cast<Camera*>(engine.ResolveComponent(id));
    if (camera == nullptr || !camera->IsActiveAndEnabled()) continue;
    if (camera->Object().CompareTag(kMainCameraTag)) return camera;
    if (first == nullptr) first = camera;
  }
  return first;
}

VirtualCamera* CameraSystem::Driving() const { return CastComponent<VirtualCamera>(engine.ResolveComponent(driving)); }

void CameraSystem::Add(VirtualCamera& camera) {
  // Dropping the old entry first keeps one per camera and gives a camera shown again a newer
  // stamp, which wins ties in Step.
  Remove(camera);
  members.push_back({camera.Id(), nextStamp++});
}

void CameraSystem::Remove(VirtualCamera& camera) {
  std::erase_if(members, [&](const Member& each) { return each.camera == camera.Id(); });
}

void CameraSystem::Step(Engine& running) {
  float dt = running.GetTime().deltaTime;
  std::erase_if(members, [this](const Member& each) { return engine.ResolveComponent(each.camera) == nullptr; });
  VirtualCamera* best = nullptr;
  std::uint64_t bestStamp = 0;
  memberScratch.assign(members.begin(), members.end());  // an extension may show or hide cameras
  for (const Member& member : memberScratch) {
    auto* camera = CastComponent<VirtualCamera>(engine.ResolveComponent(member.camera));
    if (camera == nullptr || !camera->IsActiveAndEnabled()) continue;
    // Each live virtual camera is updated, not just the winner, and before its priority is
    // compared, so a priority changed by its own extension counts in this frame.
    camera->UpdateState(dt);
    // With priority 10 at stamp 3, 10 at stamp 5 and 5 at stamp 9, the second wins: priority
    // decides first, and the later stamp only breaks the tie.
    bool wins = best == nullptr || camera->priority > best->priority ||
                (camera->priority == best->priority && member.shownAt > bestStamp);
    if (!wins) continue;
    best = camera;
    bestStamp = member.shownAt;
  }
  // Recorded before the main camera is looked up, so Driving names the winner even when there is
  // no main camera to move.
  driving = best != nullptr ? best->Id() : HandleId{};
  Camera* main = best != nullptr ? MainCamera(engine) : nullptr;
  if (main == nullptr) return;
  const CameraState& state = best->State();
  main->GetNode().SetPosition(state.rawPosition);
  main->GetNode().SetRotation(state.rawOrientation);
  main->fieldOfView = state.fieldOfView;
}

}  // namespace Platform
