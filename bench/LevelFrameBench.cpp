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
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/input/InputSystem.h"

namespace {

constexpr float kFrame = 1.0f / 60;

// The whole game in a throwaway data folder, with the first level running.
class RunningGame {
 public:
  // With `repeat` above 1 the level templates are stretched: their content
  // laid out that many times along the track before the first is played.
  explicit RunningGame(int repeat = 1) {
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
    if (repeat > 1) Stretch(repeat);
    PlayLevel(0);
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
  // The steering loses as often as it wins: each level in turn, not the
  // one a lost run would replay.
  void NextLevel() { PlayLevel(level + 1); }
  void PlayLevel(int index) {
    int count = LevelCount();
    level = count > 0 ? index % count : 0;
    if (auto* game = GlamDash::GameManager::Instance()) game->levelToLoad = level;
    GlamDash::BusSystem::CallNewLevelLoad();
    engine->Step(kFrame);
    StartRun();
  }

  std::unique_ptr<Platform::Engine> engine;

 private:
  static constexpr float kScreenMiddle = 320;

  Platform::InputSystem& Input() { return Platform::InputSystem::Of(*engine); }
  int LevelCount() const {
    auto* levels = engine->FindFirst<GlamDash::LevelManager>();
    return levels != nullptr ? levels->GetLevelLenght() : 0;
  }

  // Every level template's content repeated along the track, its end moved
  // past the last copy.
  void Stretch(int repeat) {
    auto* levels = engine->FindFirst<GlamDash::LevelManager>();
    if (levels == nullptr) return;
    for (int i = 0; i < levels->GetLevelLenght(); ++i) {
      if (Platform::SceneObject* level = levels->levelList[static_cast<std::size_t>(i)].Get()) Stretch(*level, repeat);
    }
  }
  void Stretch(Platform::SceneObject& level, int repeat) {
    Platform::SceneObject* end = nullptr;
    for (Platform::Node* child : level.GetNode().Children()) {
      if (child->Object().Name() == "EndLine") end = &child->Object();
    }
    if (end == nullptr) return;
    float span = end->GetNode().LocalPosition().z;
    std::vector<Platform::Node*> parts(level.GetNode().Children().begin(), level.GetNode().Children().end());
    for (Platform::Node* part : parts) {
      const std::string& name = part->Object().Name();
      bool content = name == "Pickups" || name == "Guys" || name == "Hazards" || name == "Currencies" || name == "Props";
      Platform::Vec3 along{0, 0, span * static_cast<float>(repeat - 1)};
      if (name == "Track") {
        part->SetLocalScale(part->LocalScale() + along);
        part->SetLocalPosition(part->LocalPosition() + along / 2);
      } else if (!content) {
        part->SetLocalPosition(part->LocalPosition() + along);
        continue;
      }
      if (!content) continue;
      std::vector<Platform::Node*> items(part->Children().begin(), part->Children().end());
      for (int copy = 1; copy < repeat; ++copy) {
        for (Platform::Node* item : items) {
          Platform::SceneObject* made = engine->Clone(item->Object(), part, false);
          made->GetNode().SetLocalPosition(made->GetNode().LocalPosition() +
                                           Platform::Vec3{0, 0, span * static_cast<float>(copy)});
        }
      }
    }
  }

  std::filesystem::path dataDir;
  std::int64_t steps = 0;
  int level = 0;
};

// One frame of a running level, steered: every component, physics and
// tweens. Pickups, followers and rivals met on the way are part of it.
void SteeredFrames(benchmark::State& state, RunningGame& game) {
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
void RunningLevelFrame(benchmark::State& state) {
  RunningGame game;
  SteeredFrames(state, game);
}
BENCHMARK(RunningLevelFrame);

// The same on levels ten times as long: what a frame costs must not grow
// with what lies elsewhere on the track.
void LongLevelFrame(benchmark::State& state) {
  RunningGame game(10);
  SteeredFrames(state, game);
}
BENCHMARK(LongLevelFrame);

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
