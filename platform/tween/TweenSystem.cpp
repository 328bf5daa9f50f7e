/*
 * Keeps tweens in reusable record slots and moves them through time. A frame step admits the
 * pending records, advances the running ones by the clock each follows, and then frees those
 * marked done. A plain tween resolves its target, takes its start values once, applies the eased
 * value and fires its callbacks at the end. A sequence moves a timeline instead and sweeps it over
 * its parts, which may be sequences themselves. Callbacks can kill or create tweens in the middle
 * of this, so ending a tween just marks it, and liveness is checked again after parts have run.
 */
#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/diagnostics/Log.h"

namespace Platform {

namespace {

// As the engine's timed sequences: float frame times summed in a double.
constexpr double kEpsilon = 1e-6;
// A sequence of tiny legs in a huge frame would otherwise stall the frame.
constexpr int kMaxLegsPerStep = 10000;
constexpr std::size_t kInitialCapacity = 256;

Vec3 Lerp(const Vec3& from, const Vec3& to, float t) {
  // Exact ends: a tween must arrive at its target, not next to it.
  if (t == 0) return from;
  if (t == 1) return to;
  // t is not clamped, so an ease that goes past 1 overshoots: from 0 to 10 at 1.1 gives 11.
  return from + (to - from) * t;
}

Quat Slerp(const Quat& from, const Quat& to, float t) {
  if (t == 0) return from;
  if (t == 1) return to;
  return Quat::Slerp(from, to, t);
}

}  // namespace

// Inline: every running tween and sequence asks every frame.
inline bool TweenSystem::Resolve(const TweenRecord& record, SceneObject*& object, Component*& component) const {
  // A record without a target counts as resolved, with both pointers null. False means the target
  // is gone, which the callers that move a tween turn into Lost.
  object = nullptr;
  component = nullptr;
  switch (record.targetKind) {
    case TargetKind::None: return true;
    case TargetKind::Object:
      object = engine.ResolveObject(record.target);
      return object != nullptr;
    case TargetKind::Component:
      component = engine.ResolveComponent(record.target);
      return component != nullptr;
  }
  return false;
}

TweenSystem::TweenSystem(Engine& owner) : engine(owner) {
  freeSlots.reserve(kInitialCapacity);
  running.reserve(kInitialCapacity);
  pending.reserve(kInitialCapacity);
}

TweenSystem& TweenSystem::Of(Engine& engine) {
  return engine.Get<TweenSystem>();
}

// ---------------------------------------------------------------- records

TweenId TweenSystem::Create(TweenKind kind, TargetKind targetKind, const HandleId& target) {
  std::uint32_t index;
  if (!freeSlots.empty()) {
    index = freeSlots.back();
    freeSlots.pop_back();
  } else {
    // A new page is needed only when the used slots fill the present ones: the 65th record opens
    // the second page of 64. Growing the vector moves the page pointers, not the records, so
    // references from At stay valid.
    if (used == pages.size() * kPageSize) pages.push_back(std::make_unique<std::array<TweenRecord, kPageSize>>());
    index = used++;
  }
  TweenRecord& record = At(index);
  record.state = TweenState::Pending;
  record.kind = kind;
  record.targetKind = targetKind;
  record.target = target;
  pending.push_back(index);
  // The generation is taken as it stands, since Free already advanced it when the slot was last
  // given up.
  return {engine.Serial(), index, record.generation};
}

TweenRecord* TweenSystem::Find(const TweenId& id) {
  return const_cast<TweenRecord*>(std::as_const(*this).Find(id));
}

const TweenRecord* TweenSystem::Find(const TweenId& id) const {
  // The index is checked against used before At, which does no bounds check of its own.
  if (id.IsNull() || id.engine != engine.Serial() || id.index >= used) return nullptr;
  const TweenRecord& record = At(id.index);
  if (record.generation != id.generation || record.state == TweenState::Free) return nullptr;
  return &record;
}

void TweenSystem::Free(std::uint32_t index) {
  TweenRecord& record = At(index);
  // Moved out first: the callbacks' captures are destroyed only once the
  // slot is consistent again, in case their destructors reach the tweens.
  TweenRecord old = std::move(record);
  record = TweenRecord{};
  // Generation 0 marks a null id, so the counter wraps from its highest value to 1.
  record.generation = old.generation + 1 == 0 ? 1 : old.generation + 1;
  freeSlots.push_back(index);
  // Parts are never in the running list, so they are freed with their sequence; the recursion
  // reaches the parts of nested sequences too.
  for (const SequenceChild& child : old.children) Free(child.index);
}

void TweenSystem::Admit() {
  for (std::uint32_t index : pending) {
    TweenRecord& record = At(index);
    // Parts of a sequence are run by the sequence.
    if (record.IsNested() || record.state == TweenState::Free) continue;
    // A tween killed while pending is already Done here. It still moves to running, because that
    // is the list Compact frees from.
    if (record.state == TweenState::Pending) record.state = TweenState::Running;
    running.push_back(index);
  }
  pending.clear();
}

void TweenSystem::Compact() {
  if (!anyDone) return;
  // Cleared before the loop: if a captured object's destructor kills a tween while records are
  // being freed, the flag is set again and the next compaction finds it.
  anyDone = false;
  std::size_t kept = 0;
  for (std::uint32_t index : running) {
    if (At(index).state == TweenState::Done) {
      Free(index);
      continue;
    }
    // Survivors slide down in their old order, which keeps tweens of one target applied in
    // creation order.
    running[kept++] = index;
  }
  running.resize(kept);
}

// ---------------------------------------------------------------- frame step

void TweenSystem::Step(Engine& stepping) {
  const Time& time = stepping.GetTime();
  Admit();
  // Tweens made from here on wait in pending, so running does not grow.
  for (std::size_t i = 0; i < running.size(); ++i) {
    std::uint32_t index = running[i];
    const TweenRecord& record = At(index);
    // A callback of an earlier tween in this same loop may have ended this one.
    if (record.state != TweenState::Running) continue;
    Advance(index, DeltaFor(record, time));
  }
  Compact();
}

double TweenSystem::DeltaFor(const TweenRecord& record, const Time& time) const {
  if (record.realTime) return time.unscaledDeltaTime;
  // At a time scale of 0.5 such a tween runs at half speed like the others; only at exactly 0 does
  // it change to the unscaled clock.
  if (record.runWhilePaused && time.timeScale == 0) return time.unscaledDeltaTime;
  return time.deltaTime;
}

void TweenSystem::Advance(std::uint32_t index, double delta) {
  TweenRecord& record = At(index);
  // While busy is set, a completing kill from the tween's own callback just marks it done instead
  // of entering the advance a second time.
  record.busy = true;
  Outcome outcome = record.kind == TweenKind::Sequence ? AdvanceSequence(index, delta)
                                                       : GotoLeaf(index, record.position + delta, true);
  record.busy = false;
  // Lost means the target has gone, so the tween ends without its callbacks. A tween that reached
  // its end was already marked by Fire.
  if (outcome == Outcome::Lost) MarkDone(record);
}

// ---------------------------------------------------------------- queries and kills

bool TweenSystem::IsActive(const TweenId& id) const {
  // A part stays Pending for as long as it is held, so its own state says little. The walk goes up
  // through the parents, and the outermost sequence decides.
  const TweenRecord* record = Find(id);
  while (record != nullptr && record->IsLive() && record->IsNested()) record = &At(record->parent);
  return record != nullptr && record->IsLive();
}

void TweenSystem::Kill(const TweenId& id, bool complete) {
  TweenRecord* record = Find(id);
  if (record == nullptr || !record->IsLive()) return;
  if (record->IsNested()) {
    Log::Warning("Kill: a tween inside a sequence ends with its sequence; kill the sequence instead");
    return;
  }
  KillIndex(id.index, complete);
}

void TweenSystem::KillIndex(std::uint32_t index, bool complete) {
  TweenRecord& record = At(index);
  // One being advanced right now (its own callback asked) just stops.
  if (!complete || record.IsEndless() || record.busy) {
    MarkDone(record);
    return;
  }
  record.busy = true;
  if (record.kind == TweenKind::Sequence) {
    // A margin over what is left: the sequence stops at its end anyway.
    AdvanceSequence(index, record.TotalDuration() - record.position + 1.0);
  } else {
    // Going straight to the total works for a tween still in its delay as well: GotoLeaf takes the
    // start values first and then applies the end.
    GotoLeaf(index, record.TotalDuration(), true);
  }
  record.busy = false;
  // Needed even after a completing pass, because a lost target or the leg limit leaves the record
  // unmarked.
  MarkDone(record);
}

bool TweenSystem::Targets(std::uint32_t index, const HandleId& target) const {
  const TweenRecord& record = At(index);
  if (record.targetKind != TargetKind::None && record.target == target) return true;
  // A sequence matches through its parts at any depth, so killing tweens of one part's target ends
  // the whole sequence.
  for (const SequenceChild& child : record.children) {
    if (Targets(child.index, target)) return true;
  }
  return false;
}

int TweenSystem::KillTweensOf(const HandleId& target, bool complete) {
  if (target.IsNull()) return 0;
  // Gathered first: completion callbacks may start new tweens on the same
  // target, and those are not ours to end.
  std::vector<std::uint32_t> found;
  for (const auto* list : {&running, &pending}) {
    for (std::uint32_t index : *list) {
      const TweenRecord& record = At(index);
      // Parts are skipped as entries of their own; their sequence is found through Targets and
      // counted once, however many of its parts match.
      if (record.IsLive() && !record.IsNested() && Targets(index, target)) found.push_back(index);
    }
  }
  int ended = 0;
  for (std::uint32_t index : found) {
    // The completion of an earlier entry may have ended this one. Ended records keep their slot
    // until Compact, so the index still names the same tween.
    if (!At(index).IsLive()) continue;
    KillIndex(index, complete);
    ++ended;
  }
  return ended;
}

bool TweenSystem::IsTweening(const HandleId& target) const {
  if (target.IsNull()) return false;
  for (const auto* list : {&running, &pending}) {
    for (std::uint32_t index : *list) {
      const TweenRecord& record = At(index);
      if (record.IsLive() && !record.IsNested() && Targets(index, target)) return true;
    }
  }
  return false;
}

int TweenSystem::ActiveCount() const {
  int count = 0;
  for (const auto* list : {&running, &pending}) {
    for (std::uint32_t index : *list) {
      const TweenRecord& record = At(index);
      if (record.IsLive() && !record.IsNested()) ++count;
    }
  }
  return count;
}

// ---------------------------------------------------------------- sequences

bool TweenSystem::Place(const TweenId& sequenceId, const TweenId& childId, SequencePlacement where, double at) {
  TweenRecord* sequence = Find(sequenceId);
  TweenRecord* child = Find(childId);
  if (sequence == nullptr || sequence->kind != TweenKind::Sequence || !sequence->IsLive()) {
    Log::Error("TweenSequence: the sequence has already ended");
    return false;
  }
  // Refusing a nested sequence also rules out cycles: once B is inside A, B can no longer take A.
  if (sequence->state != TweenState::Pending || sequence->IsNested() || sequence->busy) {
    Log::Error("TweenSequence: a sequence cannot change once it has started or is part of another");
    return false;
  }
  if (child == nullptr || !child->IsLive()) {
    Log::Error("TweenSequence: the tween to add has already ended");
    return false;
  }
  if (child == sequence) {
    Log::Error("TweenSequence: a sequence cannot contain itself");
    return false;
  }
  if (child->state != TweenState::Pending || child->IsNested()) {
    Log::Error("TweenSequence: only a tween that has not started and is in no other sequence can be added");
    return false;
  }
  if (child->IsEndless()) {
    Log::Error("TweenSequence: an endless tween cannot be part of a sequence");
    return false;
  }
  // GotoNestedSequence clamps to a single run of the timeline and counts no legs, so loops could
  // not be played there.
  if (child->kind == TweenKind::Sequence && child->loops != 1) {
    Log::Error("TweenSequence: a sequence inside a sequence plays once; its loops must be 1");
    return false;
  }
  // Append 2 s: start 0, duration 2. Join 3 s: start 0, duration 3. Append 1 s: start 3, duration
  // 4. A part's delay is inside its total, so it lengthens the timeline too.
  double start = where == SequencePlacement::Append ? sequence->duration
                 : where == SequencePlacement::Join ? sequence->lastStart
                                            : at;
  child->parent = sequenceId.index;
  sequence->children.push_back({childId.index, start, child->TotalDuration()});
  // An inserted part leaves lastStart alone, so a later Join still goes beside the last appended
  // one.
  if (where != SequencePlacement::Insert) sequence->lastStart = start;
  sequence->duration = std::max(sequence->duration, start + child->TotalDuration());
  return true;
}

// ---------------------------------------------------------------- targets and values

void TweenSystem::Capture(TweenRecord& record, SceneObject* object, Component* component) {
  switch (record.kind) {
    case TweenKind::Position: record.from = object->GetNode().Position(); break;
    case TweenKind::LocalPosition: record.from = object->GetNode().LocalPosition(); break;
    case TweenKind::LocalX: record.from.x = object->GetNode().LocalPosition().x; break;
    case TweenKind::Scale:
    case TweenKind::PunchScale: record.from = object->GetNode().LocalScale(); break;
    case TweenKind::Rotation: record.fromRotation = object->GetNode().Rotation(); break;
    case TweenKind::LocalRotation: record.fromRotation = object->GetNode().LocalRotation(); break;
    case TweenKind::LookAt: {
      Node& node = object->GetNode();
      record.fromRotation = node.Rotation();
      // The direction is worked out once, at the start. If the object moves during the tween, the
      // end rotation does not follow.
      Vec3 direction = record.to - node.Position();
      // Set beforehand so that the early exit below leaves both ends equal and the rotation does
      // not change.
      record.toRotation = record.fromRotation;
      if (direction.Length() < 1e-6f) {
        Log::Warning("Tween::LookAt: " + object->Path() + " already stands on the point; its rotation stays");
        break;
      }
      record.toRotation = Quat::LookRotation(direction);
      break;
    }
    case TweenKind::Value: record.from = record.getter(component); break;
    case TweenKind::Call:
    case TweenKind::Sequence: break;
  }
}

void TweenSystem::Apply(TweenRecord& record, SceneObject* object, Component* component, float eased) {
  switch (record.kind) {
    case TweenKind::Position: object->GetNode().SetPosition(Lerp(record.from, record.to, eased)); break;
    case TweenKind::LocalPosition: object->GetNode().SetLocalPosition(Lerp(record.from, record.to, eased)); break;
    case TweenKind::LocalX: {
      // The position is read again each time, so y and z keep whatever else has moved them; only x
      // belongs to this tween.
      Vec3 at = object->GetNode().LocalPosition();
      at.x = Lerp(record.from, record.to, eased).x;
      object->GetNode().SetLocalPosition(at);
      break;
    }
    case TweenKind::Scale: object->GetNode().SetLocalScale(Lerp(record.from, record.to, eased)); break;
    case TweenKind::PunchScale:
      // The punch is an offset from the captured scale, not a blend towards a goal: here record.to
      // is its strength.
      object->GetNode().SetLocalScale(record.from +
                                      record.to * Easing::Punch(eased, record.vibrato, record.elasticity));
      break;
    case TweenKind::Rotation:
    case TweenKind::LookAt:
      object->GetNode().SetRotation(Slerp(record.fromRotation, record.toRotation, eased));
      break;
    case TweenKind::LocalRotation:
      object->GetNode().SetLocalRotation(Slerp(record.fromRotation, record.toRotation, eased));
      break;
    case TweenKind::Value: record.setter(component, Lerp(record.from, record.to, eased)); break;
    case TweenKind::Call:
    case TweenKind::Sequence: break;
  }
}

float TweenSystem::EasedAt(TweenRecord& record, double local) const {
  const double leg = record.duration;
  // Handled apart because the division below needs a positive leg. The value goes straight to
  // where the last leg ends: with Yoyo and 2 legs that is the start, 0; with 3 it is 1.
  if (!(leg > 0)) {
    bool endsBackward = record.loopType == LoopType::Yoyo && record.loops % 2 == 0;
    return endsBackward ? 0.0f : 1.0f;
  }
  // With legs of 0.5 and local 1.2, count is 2 and within is 0.2: the third leg, which Yoyo plays
  // forward.
  auto count = static_cast<std::int64_t>(local / leg);
  double within = local - static_cast<double>(count) * leg;
  // Frame times rarely sum to a leg exactly; a hair from a boundary is on it.
  if (leg - within < kEpsilon) {
    ++count;
    within = 0;
  } else if (within < kEpsilon) {
    within = 0;
  }
  // Without this a single leg of 1 s at local 1 would read as count 1, within 0, and show the
  // start value. It is held at the full end of the last leg instead.
  if (!record.IsEndless() && count >= record.loops) {
    count = record.loops - 1;
    within = leg;
  }
  float progress = Easing::Progress(within, leg);
  bool backward = record.loopType == LoopType::Yoyo && count % 2 == 1;
  // Progress is mirrored before easing, so a backward leg retraces the same curve in reverse.
  return Easing::Evaluate(record.ease, backward ? 1 - progress : progress);
}

// ---------------------------------------------------------------- moving through time

TweenSystem::Outcome TweenSystem::Goto(std::uint32_t top, std::uint32_t index, double time, bool forward) {
  // top is the outermost sequence; it is passed down so that nested sweeps can stop once a
  // callback has killed it.
  if (At(index).kind == TweenKind::Sequence) return GotoNestedSequence(top, index, time, forward);
  return GotoLeaf(index, time, forward);
}

TweenSystem::Outcome TweenSystem::GotoLeaf(std::uint32_t index, double time, bool forward) {
  TweenRecord& record = At(index);
  SceneObject* object = nullptr;
  Component* component = nullptr;
  if (!Resolve(record, object, component)) return Outcome::Lost;
  record.position = time;
  // Start values are taken when the delay has passed, not when the tween is made, and are kept
  // afterwards, so later passes of a looping sequence begin from the same values.
  if (!record.captured) {
    if (time + kEpsilon < record.delay) return Outcome::Ok;
    Capture(record, object, component);
    record.captured = true;
  }
  // With loops at -1 the end below would never count as reached, and the tween would stay for
  // ever.
  if (record.IsEndless() && !(record.duration > 0)) {
    Log::Error("an endless loop of a tween that takes no time has no meaning; it plays once");
    record.loops = 1;
  }
  double local = std::max(0.0, time - record.delay);
  if (record.kind != TweenKind::Call) Apply(record, object, component, EasedAt(record, local));
  // With a delay of 0.5 and two legs of 1, the end is reached at time 2.5. A tween that takes no
  // time reaches it as soon as its delay is over.
  bool reached = !record.IsEndless() && local + kEpsilon >= record.duration * record.loops;
  return Finish(index, forward, reached, time);
}

TweenSystem::Outcome TweenSystem::GotoNestedSequence(std::uint32_t top, std::uint32_t index, double time,
                                                     bool forward) {
  TweenRecord& record = At(index);
  SceneObject* object = nullptr;
  Component* component = nullptr;
  if (!Resolve(record, object, component)) return Outcome::Lost;
  record.position = time;
  if (!record.captured) {
    if (time + kEpsilon < record.delay) return Outcome::Ok;
    record.captured = true;
  }
  // The clamp holds the nested timeline at 0 during its delay when swept backward, and at its end
  // afterwards.
  double timeline = std::clamp(time - record.delay, 0.0, record.duration);
  Outcome outcome = Sweep(top, index, timeline, forward);
  if (outcome != Outcome::Ok) return outcome;
  if (!At(top).IsLive()) return Outcome::Stopped;
  return Finish(index, forward, timeline + kEpsilon >= record.duration, time);
}

TweenSystem::Outcome TweenSystem::Finish(std::uint32_t index, bool forward, bool reached, double time) {
  TweenRecord& record = At(index);
  if (!reached) {
    // Reached when a part is moved away from its end, as on a backward pass, and lets its
    // callbacks fire again on the next forward one.
    record.completedPass = false;
    return Outcome::Ok;
  }
  if (!forward) {
    // Back at the start: a part that takes no time may fire again next pass.
    if (time <= kEpsilon) record.completedPass = false;
    return Outcome::Ok;
  }
  // Neighbouring sweeps share their boundary. A part ending at 1 is visited by the sweep up to 1
  // and again by the one from 1 to 1.2, and must fire just once.
  if (record.completedPass) return Outcome::Ok;
  record.completedPass = true;
  return Fire(index);
}

TweenSystem::Outcome TweenSystem::Fire(std::uint32_t index) {
  TweenRecord& record = At(index);
  const bool top = !record.IsNested();
  const std::uint32_t generation = record.generation;
  // Marked before the callbacks run, so they see the tween as ended: IsActive answers false, and
  // killing it does nothing.
  if (top) MarkDone(record);
  // Moved out while they run: a callback may replace them or start tweens.
  std::function<void()> action = std::exchange(record.action, {});
  std::function<void()> done = std::exchange(record.onComplete, {});
  if (action) action();
  if (done) done();
  // Put back only if the slot still holds the same part, and below only where the callback has not
  // set a new one.
  if (!top && record.generation == generation) {
    // A part fires again on the next pass of a looping sequence.
    if (!record.action) record.action = std::move(action);
    if (!record.onComplete) record.onComplete = std::move(done);
  }
  return Outcome::Ok;
}

TweenSystem::Outcome TweenSystem::AdvanceSequence(std::uint32_t index, double delta) {
  TweenRecord& record = At(index);
  SceneObject* object = nullptr;
  Component* component = nullptr;
  if (!Resolve(record, object, component)) return Outcome::Lost;
  double before = record.position;
  record.position += delta;
  if (record.position + kEpsilon < record.delay) return Outcome::Ok;
  // Time spent in the delay is taken off. With a delay of 0.5, going from 0.4 to 0.6 leaves 0.1
  // for the timeline.
  double remaining = std::max(0.0, record.position - std::max(before, record.delay));
  if (!record.captured) {
    record.captured = true;
    if (!(record.duration > kEpsilon) && record.loops != 1) {
      Log::Error("a looping sequence that takes no time would loop without end in one frame; it plays once");
      record.loops = 1;
    }
  }
  for (int legs = 0;;) {
    bool forward = record.loopType != LoopType::Yoyo || record.leg % 2 == 0;
    // Takes the rest of the leg or the rest of the time, whichever is less. With legs of 1 and 2.3
    // s to spend, the steps are 1, 1 and 0.3.
    double step = std::clamp(record.duration - record.legTime, 0.0, remaining);
    record.legTime += step;
    remaining -= step;
    // legTime always counts up; a backward leg turns it round. With a duration of 2 and legTime
    // 0.5, the timeline stands at 1.5.
    Outcome outcome = Sweep(index, index, forward ? record.legTime : record.duration - record.legTime, forward);
    if (outcome != Outcome::Ok) return outcome;
    // A part's callback may have killed this sequence during the sweep. The record is still in
    // place to be asked, since slots are freed later.
    if (!record.IsLive()) return Outcome::Stopped;
    if (record.legTime + kEpsilon < record.duration) return Outcome::Ok;
    if (!record.IsEndless() && record.leg + 1 >= record.loops) return Fire(index);
    ++record.leg;
    record.legTime = 0;
    // Yoyo needs no rewind: its next leg sets out from the end where this one stopped.
    if (record.loopType == LoopType::Restart) {
      outcome = Rewind(index, index);
      if (outcome != Outcome::Ok) return outcome;
      if (!record.IsLive()) return Outcome::Stopped;
    }
    if (++legs >= kMaxLegsPerStep) {
      Log::Warning("a sequence crossed " + std::to_string(kMaxLegsPerStep) +
                   " loops in one frame; the rest of the frame's time is dropped");
      return Outcome::Ok;
    }
  }
}

TweenSystem::Outcome TweenSystem::Sweep(std::uint32_t top, std::uint32_t sequence, double timeline, bool forward) {
  TweenRecord& record = At(sequence);
  // The first pass starts from -1, so the swept range takes in parts that sit at time 0.
  const double previous = record.timeline;
  record.timeline = timeline;
  const double low = std::min(previous, timeline);
  const double high = std::max(previous, timeline);
  // Parts are brought along in play order, so the part that comes later in
  // that order has the last word on a shared target.
  const std::size_t count = record.children.size();
  for (std::size_t k = 0; k < count; ++k) {
    SequenceChild child = record.children[forward ? k : count - 1 - k];
    double end = child.start + child.total;
    // A part is skipped only when it lies wholly outside the range just crossed. Testing the range
    // and not the new time lets a long frame still complete the parts it jumps over.
    if (child.start > high + kEpsilon || end < low - kEpsilon) continue;
    // For a part at 1 lasting 2, a sweep from 0 to 5 gives local 2: it lands on its end and fires.
    double local = std::clamp(timeline - child.start, 0.0, end - child.start);
    Outcome outcome = Goto(top, child.index, local, forward);
    if (outcome != Outcome::Ok) return outcome;
    if (!At(top).IsLive()) return Outcome::Stopped;
  }
  return Outcome::Ok;
}

TweenSystem::Outcome TweenSystem::Rewind(std::uint32_t top, std::uint32_t sequence) {
  // Sweeping backward to 0 returns the parts to their start values and clears their completed
  // marks, and a backward sweep fires no callbacks.
  Outcome outcome = Sweep(top, sequence, 0, false);
  // The next leg then begins with the same range as the first pass did.
  At(sequence).timeline = -1;
  return outcome;
}

}  // namespace Platform
