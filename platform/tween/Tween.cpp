/*
 * Checks the arguments of a new tween, has TweenSystem create a record, fills that record in and
 * hands back its id in a TweenHandle. Node tweens share StartNodeTween, getter and setter tweens
 * share ValueOf, and DelayedCall fills its own record. Every check comes before Create, so a
 * refused call logs an error, leaves no record behind and answers a null handle. The kill and
 * query calls only look up an existing system and answer 0 or false without one.
 */
#include "platform/tween/Tween.h"

#include <cmath>
#include <string>

#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Image.h"

namespace Platform {

namespace {

bool ValidDuration(const char* what, float duration) {
  // The finite test turns away NaN and infinity; a duration of 0 is allowed.
  if (std::isfinite(duration) && duration >= 0) return true;
  Log::Error(std::string(what) + ": the duration must be a finite number of seconds, at least 0 (got " +
             std::to_string(duration) + ")");
  return false;
}

// Tests all three parts, so callers with a single number put it in x and fill the rest with finite
// zeros.
bool ValidValue(const char* what, const Vec3& value) {
  if (std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z)) return true;
  Log::Error(std::string(what) + ": the target value is not a finite number");
  return false;
}

// The record of a fresh node tween, or null (logged) when refused.
TweenRecord* StartNodeTween(const char* what, TweenTarget target, TweenKind kind, const Vec3& to, float duration,
                            TweenId& id) {
  // The raw pointer is used only within this call; the record gets the object's id instead. The
  // null test must come first, since the engine is reached through the object.
  const SceneObject* object = target.Get();
  if (object == nullptr) {
    Log::Error(std::string(what) + ": no target object (null or destroyed)");
    return nullptr;
  }
  if (!ValidDuration(what, duration) || !ValidValue(what, to)) return nullptr;
  TweenSystem& system = TweenSystem::Of(object->GetEngine());
  id = system.Create(kind, TargetKind::Object, object->Id());
  // The record goes back to the caller so that it can set fields of its own kind, while the id
  // leaves through the out parameter to become the handle.
  TweenRecord* record = system.Find(id);
  record->to = to;
  record->duration = duration;
  return record;
}

// For the kinds that need nothing beyond a target value and a duration.
TweenHandle NodeTween(const char* what, TweenTarget target, TweenKind kind, const Vec3& to, float duration) {
  TweenId id;
  return StartNodeTween(what, target, kind, to, duration, id) != nullptr ? TweenHandle(id) : TweenHandle();
}

TweenHandle RotationTween(const char* what, TweenTarget target, TweenKind kind, const Vec3& degrees,
                          float duration) {
  TweenId id;
  TweenRecord* record = StartNodeTween(what, target, kind, degrees, duration, id);
  if (record == nullptr) return {};
  // The quaternion is worked out once, here; record->to still holds the angles in degrees.
  record->toRotation = Quat::FromEuler(degrees);
  return TweenHandle(id);
}

// The engine of the owner when there is one, else the running engine.
Engine* EngineFor(const char* what, const ObjectRef& owner) {
  // A destroyed owner is refused and does not fall back to the running engine: the call would
  // otherwise run without the owner it was meant to be tied to.
  if (!owner.Id().IsNull()) {
    SceneObject* object = owner.Get();
    if (object == nullptr) Log::Error(std::string(what) + ": the owner object is already destroyed");
    return object != nullptr ? &object->GetEngine() : nullptr;
  }
  Engine* engine = Engine::Current();
  if (engine == nullptr) Log::Error(std::string(what) + ": no engine is running");
  return engine;
}

}  // namespace

TweenHandle Tween::Move(TweenTarget target, const Vec3& world, float duration) {
  return NodeTween("Tween::Move", target, TweenKind::Position, world, duration);
}

TweenHandle Tween::LocalMove(TweenTarget target, const Vec3& local, float duration) {
  return NodeTween("Tween::LocalMove", target, TweenKind::LocalPosition, local, duration);
}

TweenHandle Tween::LocalMoveX(TweenTarget target, float x, float duration) {
  // The number travels in x of the Vec3 target, and the kind marks the tween as x only.
  return NodeTween("Tween::LocalMoveX", target, TweenKind::LocalX, {x, 0, 0}, duration);
}

TweenHandle Tween::Scale(TweenTarget target, const Vec3& scale, float duration) {
  return NodeTween("Tween::Scale", target, TweenKind::Scale, scale, duration);
}

TweenHandle Tween::Scale(TweenTarget target, float uniform, float duration) {
  return NodeTween("Tween::Scale", target, TweenKind::Scale, {uniform, uniform, uniform}, duration);
}

TweenHandle Tween::PunchScale(TweenTarget target, const Vec3& strength, float duration, int vibrato,
                              float elasticity) {
  // The elasticity range is tested as a negated whole so that NaN fails it too; Punch itself does
  // not check elasticity.
  if (vibrato < 0 || !(elasticity >= 0 && elasticity <= 1)) {
    Log::Error("Tween::PunchScale: vibrato must be at least 0 and elasticity between 0 and 1 (got " +
               std::to_string(vibrato) + ", " + std::to_string(elasticity) + ")");
    return {};
  }
  TweenId id;
  TweenRecord* record = StartNodeTween("Tween::PunchScale", target, TweenKind::PunchScale, strength, duration, id);
  if (record == nullptr) return {};
  record->vibrato = vibrato;
  record->elasticity = elasticity;
  // The swings carry the shape; an ease on top would bunch them up.
  record->ease = Ease::Linear;
  return TweenHandle(id);
}

TweenHandle Tween::Rotate(TweenTarget target, const Vec3& degrees, float duration) {
  return RotationTween("Tween::Rotate", target, TweenKind::Rotation, degrees, duration);
}

TweenHandle Tween::LocalRotate(TweenTarget target, const Vec3& degrees, float duration) {
  return RotationTween("Tween::LocalRotate", target, TweenKind::LocalRotation, degrees, duration);
}

TweenHandle Tween::LookAt(TweenTarget target, const Vec3& point, float duration) {
  // Stores the point and not a rotation, because the facing depends on where the node stands when
  // the tween starts.
  return NodeTween("Tween::LookAt", target, TweenKind::LookAt, point, duration);
}

TweenHandle Tween::Fade(Ref<Image> image, float alpha, float duration) {
  // Tested here so that the log names Fade; the Value call below would report under its own name.
  // Alpha is only checked to be finite, not held to 0 to 1.
  if (image.Get() == nullptr) {
    Log::Error("Tween::Fade: no image (null or destroyed)");
    return {};
  }
  return Value<Image>(
      image, [](Image& i) { return i.color.a; }, [](Image& i, float a) { i.color.a = a; }, alpha, duration);
}

// Every Value overload ends here, with floats already packed into x of a Vec3 and the typed
// callbacks wrapped to take a Component pointer.
TweenHandle Tween::ValueOf(const char* what, const HandleId& component, ComponentGetter get, ComponentSetter set,
                           const Vec3& to, float duration) {
  // Also the single place that reports empty callbacks: the overloads pass nullptr on purpose to
  // reach this message.
  if (!get || !set) {
    Log::Error(std::string(what) + ": the getter and the setter must both be given");
    return {};
  }
  Engine* engine = Engine::Current();
  bool bound = !component.IsNull();
  // The id is resolved in the running engine, so a component that has since been destroyed is
  // refused before a record exists.
  if (bound && (engine == nullptr || engine->ResolveComponent(component) == nullptr)) {
    Log::Error(std::string(what) + ": the component is null or destroyed");
    return {};
  }
  if (engine == nullptr) {
    Log::Error(std::string(what) + ": no engine is running");
    return {};
  }
  if (!ValidDuration(what, duration) || !ValidValue(what, to)) return {};
  TweenSystem& system = TweenSystem::Of(*engine);
  // A bound tween is filed under the component's own id, the same id that KillTweensOf and
  // IsTweening pass on for a component.
  TweenId id = system.Create(TweenKind::Value, bound ? TargetKind::Component : TargetKind::None, component);
  TweenRecord* record = system.Find(id);
  record->getter = std::move(get);
  record->setter = std::move(set);
  record->to = to;
  record->duration = duration;
  return TweenHandle(id);
}

TweenHandle Tween::Value(std::function<float()> get, std::function<void(float)> set, float to, float duration) {
  // Must be tested before wrapping: a lambda around an empty std::function is itself not empty, so
  // it would pass the check in ValueOf and throw when called.
  if (!get || !set) return ValueOf("Tween::Value", {}, nullptr, nullptr, {}, duration);
  // The wrappers ignore the Component pointer, as there is no owner; only x carries the value, so
  // 2.5 becomes {2.5, 0, 0} and comes back as v.x.
  return ValueOf(
      "Tween::Value", {}, [get = std::move(get)](Component*) { return Vec3{get(), 0, 0}; },
      [set = std::move(set)](Component*, const Vec3& v) { set(v.x); }, {to, 0, 0}, duration);
}

TweenHandle Tween::Value(std::function<Vec3()> get, std::function<void(const Vec3&)> set, const Vec3& to,
                         float duration) {
  // Same early test as in the float overload, for the same reason.
  if (!get || !set) return ValueOf("Tween::Value", {}, nullptr, nullptr, {}, duration);
  return ValueOf(
      "Tween::Value", {}, [get = std::move(get)](Component*) { return get(); },
      [set = std::move(set)](Component*, const Vec3& v) { set(v); }, to, duration);
}

TweenHandle Tween::DelayedCall(float seconds, std::function<void()> call, ObjectRef owner) {
  if (!call) {
    Log::Error("Tween::DelayedCall: the call is empty");
    return {};
  }
  if (!ValidDuration("Tween::DelayedCall", seconds)) return {};
  Engine* engine = EngineFor("Tween::DelayedCall", owner);
  if (engine == nullptr) return {};
  TweenSystem& system = TweenSystem::Of(*engine);
  // Filing the call under the owner's id is what lets KillTweensOf on that object find and cancel
  // it.
  TargetKind kind = owner.Id().IsNull() ? TargetKind::None : TargetKind::Object;
  TweenId id = system.Create(TweenKind::Call, kind, owner.Id());
  TweenRecord* record = system.Find(id);
  // The wait is stored as the duration of a Call tween, not as its delay.
  record->duration = seconds;
  record->action = std::move(call);
  return TweenHandle(id);
}

int Tween::KillTweensOf(TweenTarget target, bool complete) {
  const SceneObject* object = target.Get();
  if (object == nullptr) return 0;
  // TryGet may answer null, in which case nothing was running and the count is 0.
  TweenSystem* system = object->GetEngine().TryGet<TweenSystem>();
  return system != nullptr ? system->KillTweensOf(object->Id(), complete) : 0;
}

int Tween::KillTweensOf(const Component& target, bool complete) {
  // Passes the component's id, not its object's, so this reaches a different set of tweens than
  // the TweenTarget overload.
  TweenSystem* system = target.GetEngine().TryGet<TweenSystem>();
  return system != nullptr ? system->KillTweensOf(target.Id(), complete) : 0;
}

bool Tween::IsTweening(TweenTarget target) {
  const SceneObject* object = target.Get();
  // A null or destroyed target counts as not tweening, and nothing is logged.
  if (object == nullptr) return false;
  TweenSystem* system = object->GetEngine().TryGet<TweenSystem>();
  return system != nullptr && system->IsTweening(object->Id());
}

bool Tween::IsTweening(const Component& target) {
  TweenSystem* system = target.GetEngine().TryGet<TweenSystem>();
  return system != nullptr && system->IsTweening(target.Id());
}

}  // namespace Platform
