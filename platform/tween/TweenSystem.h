#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/tween/TweenHandle.h"
#include "platform/tween/TweenRecord.h"

namespace Platform {

// Owns and runs every tween of one engine, in the AfterFrame phase, so
// tweens see the frame's game logic and win over it.
//
// - A tween runs from the first step after it is made: one made during a
//   step (in a completion callback) starts in the next frame.
// - Time a tween has left over when it finishes a leg goes into the next leg
//   or the next part of its sequence, so long frames lose nothing.
// - A tween is bound to its target by handle. Once the target is destroyed
//   the tween (or the sequence holding it) ends at its next step without
//   touching it, and without running its completion callbacks.
// - Hiding a target does not end its tweens: they keep running on hidden
//   objects until killed (timed sequences, by contrast, end when hidden).
// - Tweens of one target run in creation order, so the newest wins.
class TweenSystem final : public FrameSystem {
 public:
  explicit TweenSystem(Engine& engine);
  // The engine's tween system.
  static TweenSystem& Of(Engine& engine);

  void Step(Engine& engine) override;

  // A new pending tween; fill it in through Find before the next step.
  TweenId Create(TweenKind kind, TargetKind targetKind, const HandleId& target);
  TweenRecord* Find(const TweenId& id);
  const TweenRecord* Find(const TweenId& id) const;

  bool IsActive(const TweenId& id) const;
  void Kill(const TweenId& id, bool complete);
  // Tweens whose target is the object or component, and sequences with a
  // part on it. Answers how many were ended.
  int KillTweensOf(const HandleId& target, bool complete);
  bool IsTweening(const HandleId& target) const;
  // Tweens and sequences running or about to start (parts not counted).
  int ActiveCount() const;

  // Adds a pending tween to a sequence that has not started; logged and
  // refused otherwise.
  bool Place(const TweenId& sequence, const TweenId& child, SequencePlacement where, double at = 0);

 private:
  enum class Outcome { Ok, Lost, Stopped };
  static constexpr std::uint32_t kPageSize = 64;

  TweenRecord& At(std::uint32_t index) { return (*pages[index / kPageSize])[index % kPageSize]; }
  const TweenRecord& At(std::uint32_t index) const { return (*pages[index / kPageSize])[index % kPageSize]; }

  void Admit();
  void Compact();
  void MarkDone(TweenRecord& record) {
    record.state = TweenState::Done;
    anyDone = true;
  }
  void Free(std::uint32_t index);
  double DeltaFor(const TweenRecord& record, const Time& time) const;
  void Advance(std::uint32_t index, double delta);
  void KillIndex(std::uint32_t index, bool complete);
  bool Targets(std::uint32_t index, const HandleId& target) const;

  bool Resolve(const TweenRecord& record, SceneObject*& object, Component*& component) const;
  void Capture(TweenRecord& record, SceneObject* object, Component* component);
  void Apply(TweenRecord& record, SceneObject* object, Component* component, float eased);
  float EasedAt(TweenRecord& record, double local) const;

  Outcome Goto(std::uint32_t top, std::uint32_t index, double time, bool forward);
  Outcome GotoLeaf(std::uint32_t index, double time, bool forward);
  Outcome GotoNestedSequence(std::uint32_t top, std::uint32_t index, double time, bool forward);
  Outcome AdvanceSequence(std::uint32_t index, double delta);
  Outcome Sweep(std::uint32_t top, std::uint32_t sequence, double timeline, bool forward);
  Outcome Rewind(std::uint32_t top, std::uint32_t sequence);
  Outcome Finish(std::uint32_t index, bool forward, bool reached, double time);
  Outcome Fire(std::uint32_t index);

  Engine& engine;
  // Pages keep every record in place while callbacks add tweens.
  std::vector<std::unique_ptr<std::array<TweenRecord, kPageSize>>> pages;
  std::uint32_t used = 0;
  std::vector<std::uint32_t> freeSlots;
  std::vector<std::uint32_t> running;
  std::vector<std::uint32_t> pending;
  bool anyDone = false;  // since the last compaction
};

}  // namespace Platform
