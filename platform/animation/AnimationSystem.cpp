#include "platform/animation/AnimationSystem.h"

#include <algorithm>
#include <memory>

namespace Platform {

AnimationSystem& AnimationSystem::Of(Engine& engine) {
  return engine.Get<AnimationSystem>();
}

void AnimationSystem::Step(Engine& running) {
  float dt = running.GetTime().deltaTime;
  bool someGone = false;
  // Advancing only changes the animator's own state: the list stays as it is.
  for (const HandleId& id : animators) {
    // The handles are Animators' own; a destroyed one is null.
    auto* animator = static_cast<Animator*>(engine.ResolveComponent(id));
    someGone = someGone || animator == nullptr;
    if (animator != nullptr && animator->IsActiveAndEnabled()) animator->Advance(dt);
  }
  if (someGone) std::erase_if(animators, [this](const HandleId& id) { return engine.ResolveComponent(id) == nullptr; });
}

void AnimationSystem::Add(Animator& animator) {
  if (std::find(animators.begin(), animators.end(), animator.Id()) == animators.end())
    animators.push_back(animator.Id());
}

void AnimationSystem::Remove(Animator& animator) { std::erase(animators, animator.Id()); }

}  // namespace Platform
