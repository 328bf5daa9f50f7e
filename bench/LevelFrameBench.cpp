#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/GameApp.h"
#include "bench/AllocationCounter.h"
#include "character/CharacterMovement.h"
#include "core/BusSystem.h"
#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/input/InputSystem.h"

namespace {

constexpr float kFrame = 1.0f / 60;

// The whole game in a throwaway data folder, with the first level running.
class RunningGame {
 public:
  RunningGame() {
    std::random_device device;
    dataDir = std::filesystem::temp_directory_path() / ("glamdash-bench-" + std::to_string(device()));
    Platform::Log::SetEchoToStderr(false);
    GlamDash::GameOptions options;
    options.dataDir = dataDir;
    options.seed = 1;
    options.deterministic = true;
    engine = GlamDash::StartGame(options);
    for (int i = 0; i < 30 && engine->LoadedSceneNames() != std::vector<std::string>{"Game"}; ++i) engine->Step(kFrame);
    engine->Step(kFrame);
    StartRun();
  }
  ~RunningGame() {
    engine.reset();
    GlamDash::ResetProcessState();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
    Platform::Log::SetEchoToStderr(true);
  }

  bool Running() const {
    auto* heroine = engine->FindFirst<GlamDash::CharacterMovement>();
    return heroine != nullptr && heroine->isPlaying;
  }
  // From the start screen's tap to the end of the start wait, with a finger
  // down for the steering.
  void StartRun() {
    GlamDash::BusSystem::CallNewLevelStart();
    for (int i = 0; i < 120 && !Running(); ++i) engine->Step(kFrame);
    Input().QueueTouch({0, Platform::TouchPhase::Began, {kScreenMiddle, 400}});
    engine->Step(kFrame);
  }
  // One frame with the finger swaying left and right, as a player steers.
  void SteeredStep() {
    ++steps;
    float x = kScreenMiddle + 150 * std::sin(static_cast<float>(steps) * 0.04f);
    Input().QueueTouch({0, Platform::TouchPhase::Moved, {x, 400}});
    engine->Step(kFrame);
  }
  void NextLevel() {
    GlamDash::BusSystem::CallNewLevelLoad();
    engine->Step(kFrame);
    StartRun();
  }

  std::unique_ptr<Platform::Engine> engine;

 private:
  static constexpr float kScreenMiddle = 320;

  Platform::InputSystem& Input() { return Platform::InputSystem::Of(*engine); }

  std::filesystem::path dataDir;
  std::int64_t steps = 0;
};

// One frame of a running level, steered: every component, physics and
// tweens. Pickups, followers and rivals met on the way are part of it.
void RunningLevelFrame(benchmark::State& state) {
  RunningGame game;
  std::size_t allocations = 0;
  std::int64_t frames = 0;
  std::int64_t framesThatAllocated = 0;
  for (auto _ : state) {
    if (!game.Running()) {
      state.PauseTiming();
      game.NextLevel();
      state.ResumeTiming();
    }
    std::size_t before = AllocationCount();
    game.SteeredStep();
    std::size_t made = AllocationCount() - before;
    allocations += made;
    framesThatAllocated += made != 0 ? 1 : 0;
    ++frames;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
  state.counters["frames_that_allocated"] =
      static_cast<double>(framesThatAllocated) / static_cast<double>(frames);
}
BENCHMARK(RunningLevelFrame);

// A whole level from the start tap to the end line, against its real length.
void WholeLevel(benchmark::State& state) {
  RunningGame game;
  double simulated = 0;
  for (auto _ : state) {
    state.PauseTiming();
    game.NextLevel();
    state.ResumeTiming();
    int frames = 0;
    while (game.Running() && frames < 60 * 120) {
      game.SteeredStep();
      ++frames;
    }
    simulated += frames * kFrame;
  }
  state.counters["simulated_s_per_level"] = simulated / static_cast<double>(state.iterations());
  state.counters["times_real_time"] =
      benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
BENCHMARK(WholeLevel)->Unit(benchmark::kMillisecond);

}  // namespace
