/*
 * Changes and ends tweens through an id, so a handle never holds a pointer to a record. Each
 * setter checks its arguments, then goes through Edit, which finds the record again and decides
 * whether it may still change. A refused setting leaves the tween as it was, and the setters
 * return the handle either way, so chains keep working.
 */
#include "platform/tween/TweenHandle.h"

#include <cmath>
#include <string>

#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/tween/TweenSystem.h"

namespace Platform {

TweenSystem* TweenHandle::System() const {
  Engine* engine = Engine::Current();
  // The serial ties an id to the engine that issued it, so a handle kept from an earlier engine
  // cannot reach a tween in the current one.
  if (engine == nullptr || engine->Serial() != id.engine) return nullptr;
  return engine->TryGet<TweenSystem>();
}

// Answers the record only if it may be changed now, else null. With beforeStartOnly it must still
// be Pending.
TweenRecord* TweenHandle::Edit(const char* what, bool beforeStartOnly) const {
  // A null handle comes from a refused creation, which was logged then.
  if (id.IsNull()) return nullptr;
  TweenSystem* system = System();
  TweenRecord* record = system != nullptr ? system->Find(id) : nullptr;
  if (record == nullptr || !record->IsLive()) {
    Log::Warning(std::string(what) + ": the tween has already ended");
    return nullptr;
  }
  if (record->IsNested()) {
    Log::Error(std::string(what) + ": a tween inside a sequence cannot change; set it up before adding it");
    return nullptr;
  }
  if (beforeStartOnly && record->state != TweenState::Pending) {
    Log::Warning(std::string(what) + ": can only change before the tween starts");
    return nullptr;
  }
  return record;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
  // Checked before Edit, so a bad ease is reported even on a null handle.
  if (!Easing::IsValid(ease)) {
    Log::Error("SetEase: unknown ease");
    return *this;
  }
  TweenRecord* record = Edit("SetEase", false);
  if (record == nullptr) return *this;
  if (record->kind == TweenKind::Sequence) {
    Log::Warning("SetEase: a sequence plays its parts with their own easing; nothing changed");
    return *this;
  }
  // Allowed while the tween runs, unlike the delay and the loops.
  record->ease = ease;
  return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (!std::isfinite(seconds) || seconds < 0) {
    Log::Error("SetDelay: the delay must be a finite number of seconds, at least 0 (got " + std::to_string(seconds) +
               ")");
    return *this;
  }
  if (TweenRecord* record = Edit("SetDelay", true)) record->delay = seconds;
  return *this;
}

TweenHandle& TweenHandle::SetLoops(int legs, LoopType type) {
  if (legs == 0 || legs < -1) {
    Log::Error("SetLoops: the number of legs must be at least 1, or -1 for ever (got " + std::to_string(legs) + ")");
    return *this;
  }
  if (type != LoopType::Restart && type != LoopType::Yoyo) {
    Log::Error("SetLoops: unknown loop type");
    return *this;
  }
  // Count and loop type are checked first and set together, so a bad one leaves both unchanged.
  TweenRecord* record = Edit("SetLoops", true);
  if (record == nullptr) return *this;
  record->loops = legs;
  record->loopType = type;
  return *this;
}

TweenHandle& TweenHandle::SetRealTime(bool on) {
  if (TweenRecord* record = Edit("SetRealTime", false)) record->realTime = on;
  return *this;
}

TweenHandle& TweenHandle::SetRunWhilePaused(bool on) {
  if (TweenRecord* record = Edit("SetRunWhilePaused", false)) record->runWhilePaused = on;
  return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
  // Replaces an earlier callback; a tween keeps only the last one set.
  if (TweenRecord* record = Edit("OnComplete", false)) record->onComplete = std::move(callback);
  return *this;
}

bool TweenHandle::IsActive() const {
  TweenSystem* system = System();
  return system != nullptr && system->IsActive(id);
}

void TweenHandle::Kill(bool complete) {
  // Goes around Edit, so its warnings and its refusal of nested tweens do not apply here.
  if (TweenSystem* system = System()) system->Kill(id, complete);
}

}  // namespace Platform
