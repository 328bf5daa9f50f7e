#pragma once

#include <functional>

#include "platform/scene/Ref.h"
#include "platform/tween/TweenHandle.h"

namespace Platform {

// Tweens played on one timeline:
//   TweenSequence::Create()
//       .PrependInterval(pause)
//       .Append(Tween::Move(coin, burst, 1).SetEase(Ease::OutSine))
//       .Append(Tween::Move(coin, counter, 1).SetEase(Ease::InCubic))
//       .OnComplete(...);
// Parts must be fresh tweens (not started, in no other sequence, not
// endless); the sequence takes them over, and its own clock settings
// (real time, run while paused) apply to all of them. A sequence can only be
// built before its first step. Completion callbacks of the parts run as the
// timeline passes their ends; each forward pass of a looping sequence runs
// them again. If any part's target is destroyed the whole sequence ends.
class TweenSequence : public TweenHandle {
 public:
  TweenSequence() = default;
  explicit TweenSequence(TweenId id) : TweenHandle(id) {}

  // Bound to owner, when given: it ends when the owner is destroyed and is
  // found by Tween::KillTweensOf(owner).
  static TweenSequence Create(ObjectRef owner = {});

  // At the end of the timeline.
  TweenSequence& Append(TweenHandle tween);
  // Alongside the part appended last.
  TweenSequence& Join(TweenHandle tween);
  // At a time of the timeline, beside what is there.
  TweenSequence& Insert(float at, TweenHandle tween);
  TweenSequence& AppendInterval(float seconds);
  // A pause before everything appended so far.
  TweenSequence& PrependInterval(float seconds);
  TweenSequence& AppendCallback(std::function<void()> callback);

  TweenSequence& SetDelay(float seconds);
  TweenSequence& SetLoops(int legs, LoopType type = LoopType::Restart);
  TweenSequence& SetRealTime(bool on = true);
  TweenSequence& SetRunWhilePaused(bool on = true);
  TweenSequence& OnComplete(std::function<void()> callback);

 private:
  TweenSequence& Place(const char* what, TweenHandle tween, SequencePlacement where, float at);
  void DropFresh(const char* what, const TweenHandle& tween) const;
  TweenRecord* EditTimeline(const char* what, float seconds);
};

}  // namespace Platform
