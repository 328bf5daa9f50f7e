/*
 * Keeps a state machine as plain data: the current state, the pending triggers, the float
 * parameters and a list of transitions. Callers set triggers, which TakeTransition() later matches
 * against that list, while Play() changes the state at once. Enabling and disabling add the
 * animator to AnimationSystem and take it out again.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/animation/AnimationSystem.h"

namespace Platform {

void Animator::Reflect(ClassBuilder<Animator>& c) {
  c.Field("controller", &Animator::controller)
      .Field("state", &Animator::state)
      .Field("triggers", &Animator::triggers)
      .Field("floats", &Animator::floats)
      .Field("states", &Animator::states)
      .Field("transitions", &Animator::transitions)
      .Property<float>("stateTime", [](Animator& self) { return self.StateTime(); })
      .Op("SetTrigger", &Animator::SetTrigger)
      .Op("ResetTrigger", &Animator::ResetTrigger)
      .Op("IsTriggerSet", &Animator::IsTriggerSet)
      .Op("SetFloat", &Animator::SetFloat)
      .Op("GetFloat", &Animator::GetFloat)
      .Op("Play", &Animator::Play);
}

// True tells the caller to stop: the name was empty, and the error has been logged with the
// object's path.
bool Animator::Refuses(const char* what, const std::string& name) const {
  if (!name.empty()) return false;
  Log::Error(std::string("Animator on ") + Object().Path() + ": " + what + " needs a name");
  return true;
}

void Animator::SetTrigger(const std::string& name) {
  // A pending trigger is not added again, so setting it twice before a transition counts as once.
  if (Refuses("SetTrigger", name) || IsTriggerSet(name)) return;
  triggers.push_back(name);
}

void Animator::ResetTrigger(const std::string& name) {
  if (Refuses("ResetTrigger", name)) return;
  std::erase(triggers, name);
}

bool Animator::IsTriggerSet(const std::string& name) const {
  return std::find(triggers.begin(), triggers.end(), name) != triggers.end();
}

void Animator::SetFloat(const std::string& name, float value) {
  if (Refuses("SetFloat", name)) return;
  // NaN and infinity are turned away, and the parameter keeps its earlier value.
  if (!std::isfinite(value)) {
    Log::Error("Animator on " + Object().Path() + ": parameter \"" + name + "\" cannot be set to a non-finite value");
    return;
  }
  floats.values[name] = value;
}

float Animator::GetFloat(const std::string& name) const {
  auto it = floats.values.find(name);
  // An unset parameter reads as 0 and cannot be told from one set to 0; reading does not create
  // it.
  return it == floats.values.end() ? 0.0f : it->second;
}

void Animator::Play(const std::string& stateName) {
  if (Refuses("Play", stateName)) return;
  // With no states listed there is nothing to check against, so any non-empty name is accepted.
  if (!states.empty() && std::find(states.begin(), states.end(), stateName) == states.end()) {
    Log::Warning("Animator on " + Object().Path() + ": no state \"" + stateName + "\" to play");
    return;
  }
  state = stateName;
  // Playing the current state again therefore restarts it from 0.
  stateTime = 0;
}

void Animator::TakeTransition() {
  // List order is priority: the first match wins, and one call takes at most one transition. An
  // empty from matches any state, so such an entry placed early hides later ones with the same
  // trigger.
  for (const AnimatorTransition& transition : transitions) {
    if (!transition.from.empty() && transition.from != state) continue;
    if (!IsTriggerSet(transition.trigger)) continue;
    // Using up the trigger keeps it from firing again on the next call; other pending triggers
    // stay for later calls.
    std::erase(triggers, transition.trigger);
    state = transition.to;
    stateTime = 0;
    return;
  }
}

void Animator::OnEnable() { AnimationSystem::Of(GetEngine()).Add(*this); }

void Animator::OnDisable() {
  // TryGet can answer null, and then there is no list to leave.
  if (auto* animation = GetEngine().TryGet<AnimationSystem>()) animation->Remove(*this);
}

}  // namespace Platform
