#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/reflection/TypeRegistry.h"

namespace Platform {

// Float parameters by name; {"Blend": 0.5} in data and automation.
struct FloatParameters {
  std::map<std::string, float> values;
  bool operator==(const FloatParameters&) const = default;
};

template <>
struct ValueTraits<FloatParameters> : ValueTraitsBase<FloatParameters> {
  static std::string TypeName() { return "floats"; }
  static Json ToJson(const FloatParameters& p, const ValueContext& c) {
    Json out = Json::object();
    for (const auto& [name, value] : p.values) out[name] = ValueTraits<float>::ToJson(value, c);
    return out;
  }
  static std::string FromJson(const Json& j, FloatParameters& out, const ValueContext&) {
    if (!j.is_object()) return "expected an object of float parameters by name, got " + DescribeJson(j);
    FloatParameters read;
    for (const auto& [name, value] : j.items()) {
      if (!value.is_number()) return "parameter \"" + name + "\": expected a number, got " + DescribeJson(value);
      read.values[name] = value.get<float>();
    }
    out = std::move(read);
    return {};
  }
};

// A move between states: when `trigger` is set while `from` plays (any
// state when `from` is empty), the trigger is used up and `to` plays.
struct AnimatorTransition {
  std::string from;
  std::string trigger;
  std::string to;

  static void Reflect(RecordFields<AnimatorTransition>& r) {
    r.Field("from", &AnimatorTransition::from)
        .Field("trigger", &AnimatorTransition::trigger)
        .Field("to", &AnimatorTransition::to);
  }
};

// An animation state machine as data: the state playing, the triggers set
// and not yet used up, float parameters, and the transitions that use
// triggers up. A renderer animates from these; the headless backend only
// keeps them. Transitions are taken once per frame, after every per-frame
// step; a trigger that no transition takes stays set until reset.
class Animator : public Component {
 public:
  std::string controller;             // the controller asset, for a renderer
  std::string state;                  // the state playing now
  std::vector<std::string> triggers;  // in the order they were set
  FloatParameters floats;
  std::vector<std::string> states;  // when not empty, the only states Play accepts
  std::vector<AnimatorTransition> transitions;

  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool IsTriggerSet(const std::string& name) const;
  void SetFloat(const std::string& name, float value);
  // 0 for a parameter never set.
  float GetFloat(const std::string& name) const;
  // Starts a state from its beginning, also the one playing.
  void Play(const std::string& stateName);
  const std::string& CurrentState() const { return state; }
  // Seconds of game time the present state has played.
  float StateTime() const { return stateTime; }

  // One frame of the state machine (the animation system calls it). Every
  // transition waits for a trigger: with none set, none is taken.
  void Advance(float dt) {
    stateTime += dt;
    if (!triggers.empty()) TakeTransition();
  }

  static void Reflect(ClassBuilder<Animator>& c);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool Refuses(const char* what, const std::string& name) const;
  void TakeTransition();
  float stateTime = 0;
};

}  // namespace Platform
