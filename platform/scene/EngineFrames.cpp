// The engine's frame loop: time, first frames, per-frame steps.

#include "platform/scene/Engine.h"

#include <algorithm>

namespace Platform {

namespace {

// A few seconds short of the fixed wall-clock start of deterministic runs.
constexpr std::int64_t kDeterministicEpoch = 1767225600;  // 2026-01-01T00:00:00Z

}  // namespace

// ---------------------------------------------------------------- frames

void Engine::SetTimeScale(float scale) { time.timeScale = scale < 0 ? 0 : scale; }

void Engine::RunFirstFrames() {
  if (firstFrameQueue.empty()) return;
  // As one pass in creation order over what existed when it began: a
  // component switched on behind the pass, or made during it, waits a frame.
  std::uint64_t limit = nextCreationIndex;
  std::uint64_t reached = 0;
  while (!firstFrameQueue.empty()) {
    std::pop_heap(firstFrameQueue.begin(), firstFrameQueue.end(), LaterCreated);
    OrderedId next = firstFrameQueue.back();
    firstFrameQueue.pop_back();
    if (next.creationIndex >= limit || next.creationIndex < reached) {
      firstFrameDeferred.push_back(next);
      continue;
    }
    reached = next.creationIndex;
    Component* component = ResolveComponent(next.id);
    if (component == nullptr) continue;
    component->awaitingFirstFrame = false;
    if (!component->live || component->started) continue;
    component->started = true;
    ListForFrames(*component);
    component->OnFirstFrame();
  }
  for (const OrderedId& deferred : firstFrameDeferred) {
    firstFrameQueue.push_back(deferred);
    std::push_heap(firstFrameQueue.begin(), firstFrameQueue.end(), LaterCreated);
  }
  firstFrameDeferred.clear();
}

void Engine::RunFrames() {
  // By index over what was there when the pass began; only first frames add
  // and components shown meanwhile, which move the pass along.
  passEnd = frameOrder.size();
  for (passAt = 0; passAt < passEnd && passAt < frameOrder.size(); ++passAt) {
    HandleId id = frameOrder[passAt].id;
    Component* component = ResolveComponent(id);
    if (component == nullptr) {
      frameOrderDirty = true;
      continue;
    }
    if (!component->live) continue;
    component->OnFrame();
    Component* after = ResolveComponent(id);
    if (after == nullptr || after->noFrameStep) frameOrderDirty = true;
  }
  passAt = passEnd = 0;
}

void Engine::ListForFrames(Component& component) {
  if (component.inFrameOrder || component.noFrameStep) return;
  auto at = std::lower_bound(frameOrder.begin(), frameOrder.end(), component.creationIndex,
                             [](const OrderedId& each, std::uint64_t index) { return each.creationIndex < index; });
  std::size_t position = static_cast<std::size_t>(at - frameOrder.begin());
  frameOrder.insert(at, {component.creationIndex, component.id});
  component.inFrameOrder = true;
  // A running pass steps it only if the pass has not gone by its place.
  if (passEnd == 0) return;
  if (position <= passAt) ++passAt;
  ++passEnd;
}

void Engine::CompactFrameOrder() {
  if (!frameOrderDirty) return;
  frameOrderDirty = false;
  std::erase_if(frameOrder, [this](const OrderedId& each) {
    Component* component = ResolveComponent(each.id);
    if (component == nullptr) return true;
    if (!component->noFrameStep && component->live) return false;
    component->inFrameOrder = false;
    return true;
  });
}

void Engine::Step(float dt) {
  if (shutDown) return;
  if (dt < 0) dt = 0;
  inFrame = true;
  time.unscaledDeltaTime = dt;
  time.deltaTime = dt * time.timeScale;
  time.time += time.deltaTime;
  time.unscaledTime += dt;
  ++time.frameCount;
  StepAsyncLoads();
  for (const Stage& stage : stages) stage.run();
  inEndOfFrame = true;
  ResumeSequences(true);
  inEndOfFrame = false;
  ProcessDestroyQueue();
  PurgeFinishedSequences();
  CompactFrameOrder();
  inFrame = false;
  ActivatePendingScene();
}

void Engine::Advance(int frames, float dt) {
  for (int i = 0; i < frames && !shutDown; ++i) Step(dt);
}

std::chrono::system_clock::time_point Engine::Now() const {
  if (!options.deterministic) return std::chrono::system_clock::now();
  auto since = std::chrono::duration_cast<std::chrono::system_clock::duration>(
      std::chrono::duration<double>(time.unscaledTime));
  return std::chrono::system_clock::time_point(std::chrono::seconds(kDeterministicEpoch)) + since;
}

}  // namespace Platform
