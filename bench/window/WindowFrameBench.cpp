// Frame times of the desktop window on this machine's GL (llvmpipe where
// there is no GPU), at 720x1280: start screen, whole levels with a finger
// steering, end screens; time from start to the first interactive frame;
// memory after each of ten levels. Real frames, not Google Benchmark:
//   SDL_VIDEODRIVER=offscreen build/bench/bench/glamdash_window_bench [levels] [scene scale]

#include <epoxy/gl.h>

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/GameApp.h"
#include "backends/sdl2/Sdl2Backend.h"
#include "backends/sdl2/Sdl2Window.h"
#include "character/CharacterMovement.h"
#include "core/BusSystem.h"
#include "platform/diagnostics/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/ContentLoader.h"
#include "platform/ui/Font.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UiSystem.h"
#include "screens/UIManager.h"

namespace {

using Clock = std::chrono::steady_clock;
const Clock::time_point kProcessStart = Clock::now();
constexpr float kFrame = 1.0f / 60;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// CPU time of every thread (llvmpipe's included): steadier than wall time
// on a machine others are busy on.
double CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * 4;
}

struct Series {
  std::string name;
  std::vector<double> ms;
  std::size_t triangles = 0;
  std::size_t drawCalls = 0;
  double cpuMs = 0;
  void Report() const {
    if (ms.empty()) return;
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double q) { return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(q * static_cast<double>(sorted.size())))]; };
    int over = static_cast<int>(std::count_if(sorted.begin(), sorted.end(), [](double v) { return v > 16.7; }));
    std::printf(
        "%-14s frames %5zu  p50 %6.2f ms  p99 %6.2f ms  max %6.2f ms  over 16.7 ms: %d  triangles ~%zu  draws ~%zu  "
        "cpu %.1f ms/frame\n",
        name.c_str(), sorted.size(), at(0.5), at(0.99), sorted.back(), over, triangles, drawCalls,
        cpuMs / static_cast<double>(sorted.size()));
  }
};

class Bench {
 public:
  explicit Bench(std::shared_ptr<Platform::Sdl2::Sdl2Window> window) : window(std::move(window)) {
    std::random_device device;
    dataDir = std::filesystem::temp_directory_path() / ("glamdash-window-bench-" + std::to_string(device()));
    GlamDash::GameOptions options;
    options.dataDir = dataDir;
    options.seed = 1;
    options.deterministic = true;
    options.backend = [this] {
      auto made = std::make_unique<Platform::Sdl2::Sdl2Backend>(this->window);
      backend = made.get();
      return made;
    };
    engine = GlamDash::StartGame(options);
  }
  ~Bench() {
    engine.reset();
    GlamDash::ResetProcessState();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
  }

  // One frame as the window runs it, waited for until the GL is done.
  double Frame(Series* series = nullptr) {
    Clock::time_point start = Clock::now();
    double cpu = CpuMs();
    engine->Step(kFrame);
    glFinish();
    double ms = Ms(Clock::now() - start);
    if (series != nullptr) {
      series->ms.push_back(ms);
      series->cpuMs += CpuMs() - cpu;
      series->triangles = std::max(series->triangles, backend->LastTriangles());
      series->drawCalls = std::max(series->drawCalls, backend->LastDrawCalls());
    }
    return ms;
  }
  // Paced by the window's own limiter, as playing runs them: the loading
  // screen's frames take their full 60th of a second each. Returns how long
  // the first frame of the game scene took.
  double UntilGameScene(Platform::Sdl2::FrameLimiter& limiter) {
    for (int i = 0; i < 600 && engine->LoadedSceneNames() != std::vector<std::string>{"Game"}; ++i) {
      limiter.Wait();
      loadingMs.push_back(Frame());
    }
    limiter.Wait();
    return Frame();
  }
  std::vector<double> loadingMs;
  bool Running() const {
    auto* heroine = engine->FindFirst<GlamDash::CharacterMovement>();
    return heroine != nullptr && heroine->isPlaying;
  }
  bool Ended() const {
    auto* heroine = engine->FindFirst<GlamDash::CharacterMovement>();
    return heroine != nullptr && !heroine->isPlaying && started;
  }
  void PlayLevel(Series& run) {
    // As the player's tap on the start button does: the start screen goes.
    if (auto* screens = engine->FindFirst<GlamDash::UIManager>()) {
      screens->StartLevel();
    } else {
      GlamDash::BusSystem::CallNewLevelStart();
    }
    for (int i = 0; i < 240 && !Running(); ++i) Frame(&run);
    started = true;
    Input().QueueTouch({0, Platform::TouchPhase::Began, {360, 400}});
    for (int i = 0; i < 60 * 120 && Running(); ++i) {
      ++steps;
      Input().QueueTouch({0, Platform::TouchPhase::Moved, {360 + 160 * std::sin(static_cast<float>(steps) * 0.04f), 400}});
      Frame(&run);
    }
    Input().QueueTouch({0, Platform::TouchPhase::Ended, {360, 400}});
    started = false;
  }
  void NextLevel() {
    GlamDash::BusSystem::CallNewLevelLoad();
    Frame();
  }

  std::unique_ptr<Platform::Engine> engine;
  Platform::Sdl2::Sdl2Backend* backend = nullptr;

 private:
  Platform::InputSystem& Input() { return Platform::InputSystem::Of(*engine); }

  std::shared_ptr<Platform::Sdl2::Sdl2Window> window;
  std::filesystem::path dataDir;
  std::int64_t steps = 0;
  bool started = false;
};

// The floor to compare with: what the same renderer costs for a plain
// scene of the same triangle count with no game behind it (a sky, a track,
// rows of lit boxes and capsules, 60 sprites, 200 Chinese glyphs), frames
// timed the same way.
Series Floor(Platform::Sdl2::Sdl2Window& window, Platform::Resources& resources, std::size_t triangles) {
  using namespace Platform;
  using namespace Platform::Sdl2;
  Series floor{"floor", {}, 0, 0, 0};
  GlRenderer& gl = window.Renderer();
  const Font& font = resources.LoadFont("");
  std::u32string line = U"魅力冲冲冲关卡开始商城设置兑换码领取继续失败成功广告宝箱钥匙皮肤套装男孩奖励";
  std::vector<float> advances;
  for (char32_t c : line) advances.push_back(font.Advance(c, 28));
  SpriteShape card;
  card.radius = 24;
  card.top = {1, 0.6f, 0.8f, 1};
  card.bottom = {0.9f, 0.4f, 0.6f, 1};
  card.outline = {1, 1, 1, 0.9f};
  card.outlineWidth = 3;
  card.shadow = true;
  const Quat look = Quat::FromEuler({20, 0, 0});
  for (int frame = 0; frame < 300; ++frame) {
    Clock::time_point start = Clock::now();
    double cpu = CpuMs();
    gl.BeginFrame(window.DrawableWidth(), window.DrawableHeight(), window.Viewport(), Sdl2Window::kLogicalSize, {});
    float z = static_cast<float>(frame) * 0.1f;
    gl.SetCamera({0, 5, z - 7}, look, 60, 0.3f, 400);
    gl.SetLighting({});
    gl.DrawMesh(Primitive::Plane, Mat4::Compose({0, 0, z + 60}, Quat::Identity(), {8, 1, 160}), {0.6f, 0.62f, 0.7f, 1});
    for (int i = 0; gl.TrianglesDrawn() < triangles; ++i) {
      float x = static_cast<float>(i % 6) * 1.6f - 4;
      float at = z + 4 + static_cast<float>(i / 6) * 2.5f;
      Primitive shape = i % 2 == 0 ? Primitive::Box : Primitive::Capsule;
      gl.DrawMesh(shape, Mat4::Compose({x, 0.6f, at}, Quat::Identity(), {0.8f, 1.2f, 0.8f}),
                  {0.3f + 0.1f * static_cast<float>(i % 5), 0.5f, 0.7f, 1});
    }
    gl.DrawSky({0.4f, 0.6f, 0.95f, 1}, {0.9f, 0.92f, 1, 1});
    for (int i = 0; i < 60; ++i) {
      gl.DrawShape({20 + static_cast<float>(i % 6) * 115, 200 + static_cast<float>(i / 6) * 90, 100, 70}, card, {1, 1, 1, 1});
    }
    for (int row = 0; row < 5; ++row) {
      gl.DrawGlyphs(font, line, advances, {20, 1200 - static_cast<float>(row) * 40}, 28, {1, 1, 1, 1});
    }
    gl.EndFrame();
    window.Swap();
    glFinish();
    floor.ms.push_back(Ms(Clock::now() - start));
    floor.cpuMs += CpuMs() - cpu;
    floor.triangles = gl.TrianglesDrawn();
    floor.drawCalls = gl.DrawCalls();
  }
  return floor;
}

}  // namespace

int main(int argc, char** argv) {
  int levels = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  Platform::Log::SetEchoToStderr(false);
  std::string error;
  Platform::Sdl2::WindowOptions options;
  options.contentDir = Platform::ContentLoader::ContentDir();
  options.vsync = false;
  // A second argument draws the 3D scene at that share of the resolution,
  // as --scene-scale does when playing; without one, the share playing
  // picks for this machine.
  options.sceneScale = argc > 2 ? static_cast<float>(std::atof(argv[2])) : 0;
  auto window = Platform::Sdl2::Sdl2Window::Open(options, error);
  if (window == nullptr) {
    std::fprintf(stderr, "glamdash_window_bench: %s\n", error.c_str());
    return 1;
  }
  double opened = Ms(Clock::now() - kProcessStart);
  Bench bench(window);
  double gameMade = Ms(Clock::now() - kProcessStart);
  double firstGameFrame = bench.UntilGameScene(window->Limiter());
  double firstFrame = Ms(Clock::now() - kProcessStart);
  window->Limiter().SetEnabled(false);
  cpu_set_t usable;
  CPU_ZERO(&usable);
  int cores = sched_getaffinity(0, sizeof(usable), &usable) == 0 ? CPU_COUNT(&usable) : 0;
  const char* threads = std::getenv("LP_NUM_THREADS");
  std::printf("cores %d of %u (LP_NUM_THREADS %s), %s, 3D at %.0f%% of 720x1280\n", cores,
              std::thread::hardware_concurrency(), threads != nullptr ? threads : "unset",
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)), window->Renderer().SceneScale() * 100);
  std::printf(
      "first interactive frame %.0f ms after start: window open at %.0f, game made at %.0f, %zu loading frames "
      "paced at 60 Hz (drawn in",
      firstFrame, opened, gameMade, bench.loadingMs.size());
  for (double ms : bench.loadingMs) std::printf(" %.0f", ms);
  std::printf(" ms), the game's first frame %.0f ms\n", firstGameFrame);
  // The sounds are still being made on other threads: not in the frames' way.
  window->Audio().WaitUntilMade();

  Series start{"start screen", {}, 0, 0, 0}, run{"whole levels", {}, 0, 0, 0}, end{"end screens", {}, 0, 0, 0};
  for (int i = 0; i < 120; ++i) bench.Frame(&start);
  std::vector<long> memory;
  for (int level = 0; level < levels; ++level) {
    bench.PlayLevel(run);
    for (int i = 0; i < 240; ++i) bench.Frame(&end);
    memory.push_back(ResidentKb());
    bench.NextLevel();
  }
  start.Report();
  run.Report();
  end.Report();
  Floor(*window, Platform::UiSystem::Of(*bench.engine).GetResources(), run.triangles).Report();
  std::printf("resident memory after each level (KiB):");
  for (long kb : memory) std::printf(" %ld", kb);
  std::printf("\n");
  return 0;
}
