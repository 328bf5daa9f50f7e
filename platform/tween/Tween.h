#pragma once

#include <functional>
#include <type_traits>

#include "platform/math/Math.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenHandle.h"
#include "platform/tween/TweenSequence.h"

namespace Platform {

class Image;

// The scene object a node tween works on, however the caller holds it. Only
// read during the call; the tween keeps a handle.
class TweenTarget {
 public:
  TweenTarget(const SceneObject* object) : object(object) {}  // NOLINT: implicit on purpose
  TweenTarget(const SceneObject& object) : object(&object) {}  // NOLINT
  TweenTarget(const Node* node) : object(node != nullptr ? &node->Object() : nullptr) {}  // NOLINT
  TweenTarget(const Node& node) : object(&node.Object()) {}  // NOLINT
  TweenTarget(const ObjectRef& ref) : object(ref.Get()) {}  // NOLINT

  const SceneObject* Get() const { return object; }

 private:
  const SceneObject* object;
};

// Starting tweens. Each answers a handle for its settings; a refused tween
// (bad input, logged) answers a null handle, on which every setting is a
// no-op. Tweens run on game time with kDefaultEase unless told otherwise,
// and keep running on hidden targets (see TweenSystem).
//
//   Tween::Move(object, target, 1);
//   Tween::Scale(object, 0, 0.5f).SetEase(Ease::InBack).OnComplete(destroy);
//   Tween::LocalMoveX(object, moveTo, 6).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
//   Tween::PunchScale(icon, {1.2f, 1.2f, 1.2f}, 0.5f, 1, 1).SetRealTime();
//   Tween::DelayedCall(1.5f, enableButton, screen).SetRealTime();
//   Tween::KillTweensOf(object);
class Tween {
 public:
  Tween() = delete;

  // Node tweens: world or local position, local x only, local scale.
  static TweenHandle Move(TweenTarget target, const Vec3& world, float duration);
  static TweenHandle LocalMove(TweenTarget target, const Vec3& local, float duration);
  static TweenHandle LocalMoveX(TweenTarget target, float x, float duration);
  static TweenHandle Scale(TweenTarget target, const Vec3& scale, float duration);
  static TweenHandle Scale(TweenTarget target, float uniform, float duration);
  // Swings the scale around where it starts and ends exactly there. Runs
  // linear in time unless an ease is set; elasticity in [0, 1].
  static TweenHandle PunchScale(TweenTarget target, const Vec3& strength, float duration, int vibrato = 10,
                                float elasticity = 1);
  // To Euler angles in degrees (world or local), turning the short way.
  static TweenHandle Rotate(TweenTarget target, const Vec3& degrees, float duration);
  static TweenHandle LocalRotate(TweenTarget target, const Vec3& degrees, float duration);
  // Turns the node to face the world point, as it stands when it starts.
  static TweenHandle LookAt(TweenTarget target, const Vec3& point, float duration);

  // An image's alpha.
  static TweenHandle Fade(Ref<Image> image, float alpha, float duration);

  // Any float or Vec3 of a component, through a getter and a setter that are
  // handed the live component (never called once it is destroyed).
  template <class T>
  static TweenHandle Value(Ref<T> owner, std::type_identity_t<std::function<float(T&)>> get,
                           std::type_identity_t<std::function<void(T&, float)>> set, float to, float duration);
  template <class T>
  static TweenHandle Value(Ref<T> owner, std::type_identity_t<std::function<Vec3(T&)>> get,
                           std::type_identity_t<std::function<void(T&, const Vec3&)>> set, const Vec3& to,
                           float duration);
  // Unbound: the getter and setter must stay valid while the tween runs.
  static TweenHandle Value(std::function<float()> get, std::function<void(float)> set, float to, float duration);
  static TweenHandle Value(std::function<Vec3()> get, std::function<void(const Vec3&)> set, const Vec3& to,
                           float duration);

  // Calls after the seconds. With an owner it never runs once the owner is
  // destroyed, and Tween::KillTweensOf(owner) cancels it.
  static TweenHandle DelayedCall(float seconds, std::function<void()> call, ObjectRef owner = {});

  // Ends the tweens on the object's node (and sequences with a part on it);
  // complete jumps them to their end and runs their completion callbacks.
  // Answers how many ended. Tweens of its components are ended through
  // the component.
  static int KillTweensOf(TweenTarget target, bool complete = false);
  static int KillTweensOf(const Component& target, bool complete = false);
  static bool IsTweening(TweenTarget target);
  static bool IsTweening(const Component& target);

 private:
  using ComponentGetter = std::function<Vec3(Component*)>;
  using ComponentSetter = std::function<void(Component*, const Vec3&)>;
  static TweenHandle ValueOf(const char* what, const HandleId& component, ComponentGetter get, ComponentSetter set,
                             const Vec3& to, float duration);
};

template <class T>
TweenHandle Tween::Value(Ref<T> owner, std::type_identity_t<std::function<float(T&)>> get,
                         std::type_identity_t<std::function<void(T&, float)>> set, float to, float duration) {
  if (!get || !set) return ValueOf("Tween::Value", {}, nullptr, nullptr, {}, duration);
  auto getter = [get = std::move(get)](Component* c) {
    T* typed = dynamic_cast<T*>(c);
    return Vec3{typed != nullptr ? get(*typed) : 0.0f, 0, 0};
  };
  auto setter = [set = std::move(set)](Component* c, const Vec3& v) {
    if (T* typed = dynamic_cast<T*>(c)) set(*typed, v.x);
  };
  return ValueOf("Tween::Value", owner.Id(), std::move(getter), std::move(setter), {to, 0, 0}, duration);
}

template <class T>
TweenHandle Tween::Value(Ref<T> owner, std::type_identity_t<std::function<Vec3(T&)>> get,
                         std::type_identity_t<std::function<void(T&, const Vec3&)>> set, const Vec3& to,
                         float duration) {
  if (!get || !set) return ValueOf("Tween::Value", {}, nullptr, nullptr, {}, duration);
  auto getter = [get = std::move(get)](Component* c) {
    T* typed = dynamic_cast<T*>(c);
    return typed != nullptr ? get(*typed) : Vec3{};
  };
  auto setter = [set = std::move(set)](Component* c, const Vec3& v) {
    if (T* typed = dynamic_cast<T*>(c)) set(*typed, v);
  };
  return ValueOf("Tween::Value", owner.Id(), std::move(getter), std::move(setter), to, duration);
}

}  // namespace Platform
