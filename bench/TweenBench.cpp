#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <functional>

#include "bench/AllocationCounter.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tween.h"

using namespace Platform;

namespace {

constexpr float kFrame = 1.0f / 60;

// Endless tweens, so every one of them is still running in every frame.
void StartMoves(Engine& engine, int count) {
  for (int i = 0; i < count; ++i) {
    SceneObject* object = engine.CreateObject("Moving");
    Tween::LocalMoveX(object, 5, 1 + i % 7 * 0.1f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
  }
}

// What the game runs: slides, pops, turns and punches side by side.
void StartMixed(Engine& engine, int count) {
  for (int i = 0; i < count; ++i) {
    SceneObject* object = engine.CreateObject("Mixed");
    TweenHandle tween;
    switch (i % 4) {
      case 0: tween = Tween::Move(object, {1, 2, 3}, 0.5f); break;
      case 1: tween = Tween::Scale(object, 0, 0.5f).SetEase(Ease::InBack); break;
      case 2: tween = Tween::LocalRotate(object, {0, -180, 0}, 0.5f); break;
      default: tween = Tween::PunchScale(object, {1.2f, 1.2f, 1.2f}, 0.5f, 10, 1).SetRealTime(); break;
    }
    tween.SetLoops(-1, LoopType::Yoyo);
  }
}

void TimeFrames(benchmark::State& state, const std::function<void(Engine&, int)>& start) {
  const int count = static_cast<int>(state.range(0));
  Engine engine;
  start(engine, count);
  engine.Advance(3, kFrame);  // past the first steps, where start values are taken
  // Counted around the frame only, not around the harness's own work.
  std::size_t allocations = 0;
  const auto began = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const std::size_t before = AllocationCount();
    engine.Step(kFrame);
    allocations += AllocationCount() - before;
  }
  const double nanoseconds = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - began).count();
  const double frames = static_cast<double>(state.iterations());
  state.counters["ns_per_tween"] = nanoseconds / (frames * count);
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
}

void TweenFrameMoves(benchmark::State& state) { TimeFrames(state, StartMoves); }
void TweenFrameMixed(benchmark::State& state) { TimeFrames(state, StartMixed); }

// Creating a tween and letting it run out: the cost the game pays per pop.
void TweenCreateAndFinish(benchmark::State& state) {
  Engine engine;
  SceneObject* object = engine.CreateObject("Popping");
  const std::size_t allocationsBefore = AllocationCount();
  for (auto _ : state) {
    Tween::Scale(object, 0, 0).SetEase(Ease::InBack);
    engine.Step(kFrame);
  }
  state.counters["allocs_per_tween"] =
      benchmark::Counter(static_cast<double>(AllocationCount() - allocationsBefore), benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(TweenFrameMoves)->Arg(10000);
BENCHMARK(TweenFrameMixed)->Arg(10000);
BENCHMARK(TweenCreateAndFinish);
