/*
 * Builds a sequence by editing its record in the engine's TweenSystem while that record is still
 * pending. Appended, joined and inserted parts and callbacks go through Place, which hands them to
 * the system; the interval methods change the timeline themselves once EditTimeline has let them.
 * A fresh part that is refused gets stopped. The settings at the end forward to TweenHandle.
 */
#include "platform/tween/TweenSequence.h"

#include <cmath>
#include <string>

#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenSystem.h"

namespace Platform {

// A null owner and a dead owner are different cases: the first makes an unbound sequence on the
// running engine, the second is refused with a null handle, on which Place does nothing.
TweenSequence TweenSequence::Create(ObjectRef owner) {
  Engine* engine = nullptr;
  if (!owner.Id().IsNull()) {
    SceneObject* object = owner.Get();
    if (object == nullptr) {
      Log::Error("TweenSequence::Create: the owner object is already destroyed");
      return {};
    }
    engine = &object->GetEngine();
  } else {
    engine = Engine::Current();
  }
  if (engine == nullptr) {
    Log::Error("TweenSequence::Create: no engine is running");
    return {};
  }
  TargetKind kind = owner.Id().IsNull() ? TargetKind::None : TargetKind::Object;
  return TweenSequence(TweenSystem::Of(*engine).Create(TweenKind::Sequence, kind, owner.Id()));
}

TweenSequence& TweenSequence::Place(const char* what, TweenHandle tween, SequencePlacement where, float at) {
  if (id.IsNull()) return *this;
  TweenSystem* system = System();
  if (system == nullptr) {
    Log::Warning(std::string(what) + ": the sequence has already ended");
    return *this;
  }
  if (!system->Place(id, tween.Id(), where, at)) DropFresh(what, tween);
  return *this;
}

void TweenSequence::DropFresh(const char* what, const TweenHandle& tween) const {
  // A fresh part left out would otherwise run on its own.
  TweenSystem* system = System();
  const TweenRecord* part = system != nullptr ? system->Find(tween.Id()) : nullptr;
  // A running tween, or a part already held by a sequence, is left as it was.
  if (part == nullptr || part->state != TweenState::Pending || part->IsNested()) return;
  Log::Warning(std::string(what) + ": the tween left out of the sequence is stopped");
  system->Kill(tween.Id(), false);
}

TweenSequence& TweenSequence::Append(TweenHandle tween) {
  return Place("TweenSequence::Append", tween, SequencePlacement::Append, 0);
}

TweenSequence& TweenSequence::Join(TweenHandle tween) {
  return Place("TweenSequence::Join", tween, SequencePlacement::Join, 0);
}

TweenSequence& TweenSequence::Insert(float at, TweenHandle tween) {
  if (!std::isfinite(at) || at < 0) {
    Log::Error("TweenSequence::Insert: the time must be a finite number of seconds, at least 0 (got " +
               std::to_string(at) + ")");
    DropFresh("TweenSequence::Insert", tween);
    return *this;
  }
  return Place("TweenSequence::Insert", tween, SequencePlacement::Insert, at);
}

TweenRecord* TweenSequence::EditTimeline(const char* what, float seconds) {
  if (!std::isfinite(seconds) || seconds < 0) {
    Log::Error(std::string(what) + ": the interval must be a finite number of seconds, at least 0 (got " +
               std::to_string(seconds) + ")");
    return nullptr;
  }
  TweenRecord* record = Edit(what, true);
  if (record != nullptr && record->kind != TweenKind::Sequence) {
    Log::Error(std::string(what) + ": the handle is not a sequence");
    return nullptr;
  }
  return record;
}

TweenSequence& TweenSequence::AppendInterval(float seconds) {
  // lastStart stays put, so a Join after the interval still goes beside the last placed part.
  // After an Append of 1 s and an interval of 0.5, a Join would start at 0 and an Append at 1.5.
  if (TweenRecord* record = EditTimeline("TweenSequence::AppendInterval", seconds)) record->duration += seconds;
  return *this;
}

TweenSequence& TweenSequence::PrependInterval(float seconds) {
  TweenRecord* record = EditTimeline("TweenSequence::PrependInterval", seconds);
  if (record == nullptr) return *this;
  // lastStart has to move with the parts, or a later Join would land too early. With 0.5 in front,
  // parts at 0 and 1 of a 2 s timeline start at 0.5 and 1.5, and it lasts 2.5.
  for (SequenceChild& child : record->children) child.start += seconds;
  record->lastStart += seconds;
  record->duration += seconds;
  return *this;
}

TweenSequence& TweenSequence::AppendCallback(std::function<void()> callback) {
  if (!callback) {
    Log::Error("TweenSequence::AppendCallback: the callback is empty");
    return *this;
  }
  TweenSystem* system = System();
  // Checked before the call is made: a call without a sequence would run by itself.
  if (id.IsNull() || system == nullptr) return *this;
  TweenId call = system->Create(TweenKind::Call, TargetKind::None, {});
  system->Find(call)->action = std::move(callback);
  // The call takes no time, so the duration stays, but lastStart moves to the old end: a Join
  // after it starts there.
  return Place("TweenSequence::AppendCallback", TweenHandle(call), SequencePlacement::Append, 0);
}

// The settings are redeclared to keep the chain a TweenSequence; the base versions hand back a
// TweenHandle, which has no Append.
TweenSequence& TweenSequence::SetDelay(float seconds) {
  TweenHandle::SetDelay(seconds);
  return *this;
}

TweenSequence& TweenSequence::SetLoops(int legs, LoopType type) {
  TweenHandle::SetLoops(legs, type);
  return *this;
}

TweenSequence& TweenSequence::SetRealTime(bool on) {
  TweenHandle::SetRealTime(on);
  return *this;
}

TweenSequence& TweenSequence::SetRunWhilePaused(bool on) {
  TweenHandle::SetRunWhilePaused(on);
  return *this;
}

TweenSequence& TweenSequence::OnComplete(std::function<void()> callback) {
  TweenHandle::OnComplete(std::move(callback));
  return *this;
}

}  // namespace Platform
