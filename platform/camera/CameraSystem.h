#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/camera/Camera.h"

namespace Platform {

// Drives the main camera from the virtual cameras, once per frame after the
// per-frame steps. One per engine, found with Of(); virtual cameras join it
// themselves.
class CameraSystem : public FrameSystem {
 public:
  // The tag that marks the main camera among several.
  static constexpr const char* kMainCameraTag = "MainCamera";

  static CameraSystem& Of(Engine& engine);
  explicit CameraSystem(Engine& engine) : engine(engine) {}

  void Step(Engine& engine) override;

  // The first live camera tagged "MainCamera"; failing that, Camera::Main().
  static Camera* MainCamera(Engine& engine);
  // The same, from the shown cameras kept in scene order: asked for every
  // frame, it walks the scene only after the hierarchy or a camera changed.
  Camera* MainCamera() const;
  // A camera was shown, hidden or moved in the hierarchy.
  void CamerasChanged() { ++cameraChanges; }
  // Cameras tell these as they go live and stop being live.
  void CameraShown(Camera& camera);
  void CameraHidden(Camera& camera);
  // The virtual camera that drove the main camera in the last frame.
  VirtualCamera* Driving() const;

 private:
  friend class VirtualCamera;
  struct Member {
    HandleId camera;
    std::uint64_t shownAt = 0;
  };

  void Add(VirtualCamera& camera);
  void Remove(VirtualCamera& camera);

  Engine& engine;
  std::vector<Member> members;
  std::vector<Member> memberScratch;
  std::uint64_t nextStamp = 1;
  HandleId driving;
  // The live cameras in the order they went live: with one of them tagged,
  // or only one, scene order does not matter and the scene is not walked.
  std::vector<HandleId> live;
  // Null inside: no live camera; empty: scene order decides.
  std::optional<Camera*> WithoutSceneOrder() const;
  // The shown cameras in scene order, as of these versions.
  mutable std::vector<HandleId> shownCameras;
  mutable std::uint64_t shownAtHierarchy = 0;
  mutable std::uint64_t shownAtChange = 0;
  std::uint64_t cameraChanges = 1;
};

}  // namespace Platform
