#pragma once

#include <vector>

#include "platform/scene/Engine.h"
#include "platform/animation/Animator.h"

namespace Platform {

// Runs every live animator's state machine once per frame, after the
// per-frame steps, so triggers set during a frame are taken in that frame.
// One per engine, found with Of(); animators join it themselves.
class AnimationSystem : public FrameSystem {
 public:
  static AnimationSystem& Of(Engine& engine);
  explicit AnimationSystem(Engine& engine) : engine(engine) {}

  void Step(Engine& engine) override;

 private:
  friend class Animator;
  void Add(Animator& animator);
  void Remove(Animator& animator);

  Engine& engine;
  std::vector<HandleId> animators;
};

}  // namespace Platform
