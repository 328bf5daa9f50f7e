// The engine's scheduler of timed sequences (coroutines) and their awaitables.

#include "platform/scene/Engine.h"

#include "platform/diagnostics/Log.h"

namespace Platform {

// ---------------------------------------------------------------- sequences

SequenceHandle Engine::StartSequence(Component& owner, Sequence sequence) {
  // From here the engine owns the coroutine and has to destroy it on every path, including the
  // refusal below.
  auto handle = sequence.Release();
  if (!handle) return {};
  if (!owner.owner->ActiveInHierarchy() || owner.destroying) {
    handle.destroy();
    Log::Warning("a sequence cannot start on the hidden object " + owner.owner->Path());
    return {};
  }
  std::unique_ptr<RunningSequence> running;
  if (spareSequences.empty()) {
    running = std::make_unique<RunningSequence>();
  } else {
    running = std::move(spareSequences.back());
    spareSequences.pop_back();
    *running = RunningSequence{};
  }
  running->id = nextSequenceId++;
  running->handle = handle;
  running->owner = owner.Id();
  running->ownerObject = owner.owner->Id();
  // Refers to the record and not to its place in the vector, which may move when the resumed body
  // starts further sequences.
  RunningSequence& started = *running;
  sequences.push_back(std::move(running));
  // Runs the body up to its first wait before the caller gets the handle back. A sequence that
  // ends without waiting returns an id that IsSequenceRunning already reports as false.
  ResumeOne(started);
  return {started.id};
}

// The executing flag covers the time the body runs, when its coroutine can't be destroyed. A
// cancel in that time only sets cancelled, and the destruction happens here once control is back.
// A null handle then marks the record as finished for PurgeFinishedSequences.
void Engine::ResumeOne(RunningSequence& running) {
  running.executing = true;
  running.handle.resume();
  running.executing = false;
  if (running.cancelled || running.handle.done()) {
    running.handle.destroy();
    running.handle = {};
  }
}

void Engine::CancelSequence(RunningSequence& running) {
  if (!running.handle || running.cancelled) return;
  running.cancelled = true;
  if (running.executing) return;  // ends when it next suspends
  running.handle.destroy();
  running.handle = {};
}

// Ids count upward and a reused record gets a new one, so an old handle finds no later sequence.
void Engine::StopSequence(SequenceHandle handle) {
  for (auto& running : sequences) {
    if (running->id == handle.id) CancelSequence(*running);
  }
}

bool Engine::IsSequenceRunning(SequenceHandle handle) const {
  for (const auto& running : sequences) {
    if (running->id == handle.id) return running->handle && !running->cancelled;
  }
  return false;
}

// Called when a component is destroyed. Disabling a component alone leaves its sequences running;
// hiding its object stops them through StopSequencesOfObject.
void Engine::StopSequencesOf(const Component& owner) {
  for (auto& running : sequences) {
    if (running->owner == owner.Id()) CancelSequence(*running);
  }
}

void Engine::StopSequencesOfObject(const SceneObject& object) {
  for (auto& running : sequences) {
    if (running->ownerObject == object.Id()) CancelSequence(*running);
  }
}

void Engine::SetWait(std::coroutine_handle<Sequence::promise_type> handle, SequenceWait wait) const {
  handle.promise().wait = std::move(wait);
}

// Runs twice per step: after the components' frame steps with false, and after all stages with
// true. A wait answers to just one of the two passes.
void Engine::ResumeSequences(bool endOfFrame) {
  constexpr double kEpsilon = 1e-6;
  // The count is fixed up front: a sequence started during the pass has already run to its first
  // wait and is not looked at before the next pass. Records are only removed by the purge, so the
  // indices hold.
  std::size_t count = sequences.size();
  for (std::size_t i = 0; i < count; ++i) {
    RunningSequence& running = *sequences[i];
    if (!running.handle || running.cancelled || running.executing) continue;
    const SequenceWait& wait = running.handle.promise().wait;
    bool ready = false;
    switch (wait.kind) {
      // A wait made while components run in frame 10 carries 10 and resumes at the end of that
      // frame. One made during the end of frame 10 carries 11, which keeps this pass from resuming
      // it over again.
      case SequenceWait::Kind::EndOfFrame: ready = endOfFrame && wait.frame <= time.frameCount; break;
      case SequenceWait::Kind::None:
      case SequenceWait::Kind::NextFrame: ready = !endOfFrame && time.frameCount > wait.frame; break;
      // The margin absorbs rounding in the summed time: with a deadline of 2.0, a clock at
      // 1.9999995 counts as there, and the wait doesn't cost another frame. Game time stands still
      // at a time scale of 0, so these waits hold while RealTime ones go on.
      case SequenceWait::Kind::GameTime: ready = !endOfFrame && time.time + kEpsilon >= wait.until; break;
      case SequenceWait::Kind::RealTime: ready = !endOfFrame && time.unscaledTime + kEpsilon >= wait.until; break;
      // An empty condition counts as met.
      case SequenceWait::Kind::Condition: ready = !endOfFrame && (!wait.condition || wait.condition()); break;
    }
    if (ready) ResumeOne(running);
  }
}

void Engine::PurgeFinishedSequences() {
  // Finished records are kept for the next sequences a pickup or tween starts.
  for (auto& running : sequences) {
    if (!running->handle) spareSequences.push_back(std::move(running));
  }
  // Records moved to the spares left null pointers behind; removing those keeps the rest in
  // starting order.
  std::erase(sequences, nullptr);
}

// Stores a deadline, not a countdown. A wait of 0 begun in an OnFrame is due in the same frame's
// pass, whereas NextFrame holds until the frame count has risen.
void WaitSeconds::await_suspend(std::coroutine_handle<Sequence::promise_type> h) const {
  Engine* engine = Engine::Current();
  h.promise().wait = {SequenceWait::Kind::GameTime, engine->GetTime().time + seconds, 0, {}};
}

void WaitRealSeconds::await_suspend(std::coroutine_handle<Sequence::promise_type> h) const {
  Engine* engine = Engine::Current();
  h.promise().wait = {SequenceWait::Kind::RealTime, engine->GetTime().unscaledTime + seconds, 0, {}};
}

void NextFrame::await_suspend(std::coroutine_handle<Sequence::promise_type> h) const {
  h.promise().wait = {SequenceWait::Kind::NextFrame, 0, Engine::Current()->GetTime().frameCount, {}};
}

void EndOfFrame::await_suspend(std::coroutine_handle<Sequence::promise_type> h) const {
  Engine* engine = Engine::Current();
  // Asked for during the end of a frame: the end of the next one.
  std::int64_t frame = engine->GetTime().frameCount + (engine->IsInEndOfFrame() ? 1 : 0);
  h.promise().wait = {SequenceWait::Kind::EndOfFrame, 0, frame, {}};
}

void WaitUntil::await_suspend(std::coroutine_handle<Sequence::promise_type> h) const {
  h.promise().wait = {SequenceWait::Kind::Condition, 0, 0, condition};
}

}  // namespace Platform
