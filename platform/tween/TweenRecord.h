#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "platform/scene/Handle.h"
#include "platform/math/Math.h"
#include "platform/tween/Easing.h"

namespace Platform {

class Component;

enum class LoopType : std::uint8_t {
  Restart,  // every leg starts again from the start values
  Yoyo,     // every leg plays the previous one backwards
};

enum class TweenKind : std::uint8_t {
  Position,
  LocalPosition,
  LocalX,
  Scale,
  PunchScale,
  Rotation,
  LocalRotation,
  LookAt,
  Value,     // through a getter and a setter
  Call,      // a delayed call, or a callback inside a sequence
  Sequence,
};

enum class TweenState : std::uint8_t { Free, Pending, Running, Done };
enum class TargetKind : std::uint8_t { None, Object, Component };

enum class SequencePlacement : std::uint8_t { Append, Join, Insert };

struct SequenceChild {
  std::uint32_t index = 0;
  double start = 0;
  double total = 0;  // the part's whole duration, fixed once it is placed
};

// One tween as the tween system keeps it. Internal to the tween facility:
// game code holds a TweenHandle.
struct TweenRecord {
  static constexpr std::uint32_t kNoParent = 0xffffffffu;

  std::uint32_t generation = 1;
  TweenState state = TweenState::Free;
  TweenKind kind = TweenKind::Call;
  TargetKind targetKind = TargetKind::None;
  LoopType loopType = LoopType::Restart;
  bool realTime = false;
  bool runWhilePaused = false;
  bool captured = false;       // start values taken
  bool completedPass = false;  // the end was reached in the present pass
  bool busy = false;           // being advanced; completing it again is refused
  std::uint32_t parent = kNoParent;
  HandleId target;

  Ease ease = kDefaultEase;
  double duration = 0;  // one leg; for a sequence, its timeline
  double delay = 0;
  int loops = 1;        // legs in all; -1 for ever
  double position = 0;  // time since it started, delay included

  Vec3 from;
  Vec3 to;  // end value; punch strength; look-at point
  Quat fromRotation;
  Quat toRotation;
  int vibrato = 0;
  float elasticity = 0;

  std::function<Vec3(Component*)> getter;
  std::function<void(Component*, const Vec3&)> setter;
  std::function<void()> action;  // a call's own work, before onComplete
  std::function<void()> onComplete;

  // Sequences.
  std::vector<SequenceChild> children;
  double lastStart = 0;  // where Join puts the next part
  std::int64_t leg = 0;
  double legTime = 0;
  double timeline = -1;  // where its parts were last brought to; -1 before the first pass

  bool IsLive() const { return state == TweenState::Pending || state == TweenState::Running; }
  bool IsNested() const { return parent != kNoParent; }
  bool IsEndless() const { return loops < 0; }
  // Delay and every leg; for ever when endless.
  double TotalDuration() const {
    if (IsEndless()) return std::numeric_limits<double>::infinity();
    return delay + duration * loops;
  }
};

}  // namespace Platform
