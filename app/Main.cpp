// glamdash: the game. It plays in a desktop window; with --headless it plays
// for a number of frames and prints what happens. With --automation it
// answers the automation protocol on stdin/stdout, in the window or headless.

#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/AutomationWiring.h"
#include "app/AutoplayCommand.h"
#include "app/GameApp.h"
#include "platform/automation/AutomationServer.h"
#include "platform/diagnostics/Log.h"

#if GLAMDASH_HAVE_SDL2
#include "backends/sdl2/Sdl2Backend.h"
#include "platform/scene/ContentLoader.h"
#endif

namespace {

constexpr const char* kUsage =
    "usage: glamdash --automation [--headless] [--seed N] [--data-dir DIR]\n"
    "       glamdash [--seed N] [--data-dir DIR] [--msaa 2|4|8] [--scene-scale S]  (a window)\n"
    "       glamdash --headless [--frames N] [--seed N] [--data-dir DIR]\n"
    "       (--frames plays headless)\n"
    "       glamdash --autoplay N | --check-levels | --replay FILE (see --autoplay for its options)\n";
constexpr int kDefaultFrames = 600;
constexpr float kFrameTime = 1.0f / 60;

struct CommandLine {
  bool automation = false;
  bool headless = false;
  bool help = false;
  std::optional<std::uint64_t> seed;
  std::optional<int> frames;
  std::filesystem::path dataDir;
  int msaa = 0;  // samples a pixel; 0 is off
  float sceneScale = 0;  // 0: chosen for the machine when playing
};

template <class N>
bool ParseNumber(std::string_view text, N& out) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

// Empty when the arguments make sense; else what is wrong with them.
std::string ParseCommandLine(const std::vector<std::string_view>& args, CommandLine& out) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    bool hasValue = i + 1 < args.size();
    if (arg == "--automation") {
      out.automation = true;
    } else if (arg == "--headless") {
      out.headless = true;
    } else if (arg == "--help" || arg == "-h") {
      out.help = true;
    } else if (arg == "--msaa") {
      if (!hasValue) return "--msaa needs a sample count: 2, 4 or 8";
      std::string_view value = args[++i];
      if (!ParseNumber(value, out.msaa) || (out.msaa != 0 && out.msaa != 2 && out.msaa != 4 && out.msaa != 8)) {
        return "--msaa needs 0, 2, 4 or 8 samples, got \"" + std::string(value) + "\"";
      }
    } else if (arg == "--scene-scale") {
      if (!hasValue) return "--scene-scale needs a share of the resolution, 0.25 to 1";
      std::string value(args[++i]);
      char* end = nullptr;
      out.sceneScale = std::strtof(value.c_str(), &end);
      if (value.empty() || *end != '\0' || !(out.sceneScale >= 0.25f && out.sceneScale <= 1)) {
        return "--scene-scale needs a share of the resolution, 0.25 to 1, got \"" + value + "\"";
      }
    } else if (arg == "--seed" || arg == "--frames" || arg == "--data-dir") {
      if (!hasValue) return std::string(arg) + " needs a value";
      std::string_view value = args[++i];
      if (arg == "--data-dir") {
        if (value.empty()) return "--data-dir needs a folder";
        out.dataDir = std::string(value);
      } else if (arg == "--seed") {
        std::uint64_t seed = 0;
        if (!ParseNumber(value, seed)) return "--seed needs a whole number, got \"" + std::string(value) + "\"";
        out.seed = seed;
      } else {
        int frames = 0;
        if (!ParseNumber(value, frames) || frames < 0) {
          return "--frames needs a whole number of 0 or more, got \"" + std::string(value) + "\"";
        }
        out.frames = frames;
      }
    } else {
      return "unknown argument \"" + std::string(arg) + "\"";
    }
  }
  if (out.automation && out.frames) return "--frames is for playing; in automation mode requests step the game";
  // A count of frames is the headless printout's.
  if (out.frames) out.headless = true;
  return {};
}

GlamDash::GameOptions OptionsFor(const CommandLine& line, std::uint64_t seed) {
  GlamDash::GameOptions options;
  options.dataDir = line.dataDir.empty() ? GlamDash::DefaultDataDir() : line.dataDir;
  options.seed = seed;
  // A given seed promises a repeatable run, which the wall clock would break.
  options.deterministic = line.seed.has_value();
  return options;
}

std::uint64_t SeedFor(const CommandLine& line) {
  if (line.seed) return *line.seed;
  std::random_device device;
  return (std::uint64_t{device()} << 32) | device();
}

#if GLAMDASH_HAVE_SDL2
std::shared_ptr<Platform::Sdl2::Sdl2Window> OpenWindow(const CommandLine& line) {
  std::string error;
  Platform::Sdl2::WindowOptions options;
  options.contentDir = Platform::ContentLoader::ContentDir();
  options.msaaSamples = line.msaa;
  // Automation's screenshots look the same on every machine.
  options.sceneScale = line.sceneScale > 0 ? line.sceneScale : line.automation ? 1.0f : 0.0f;
  auto window = Platform::Sdl2::Sdl2Window::Open(options, error);
  if (window == nullptr) std::cerr << "glamdash: " << error << "; to play without a window, run with --headless\n";
  return window;
}

std::function<std::unique_ptr<Platform::Backend>()> WindowBackend(std::shared_ptr<Platform::Sdl2::Sdl2Window> window) {
  return [window] { return std::make_unique<Platform::Sdl2::Sdl2Backend>(window); };
}
#endif

// False (said in one line) when a window was wanted and none can be had.
bool ChooseBackend(const CommandLine& line, GlamDash::GameOptions& options) {
  if (line.headless) return true;
#if GLAMDASH_HAVE_SDL2
  auto window = OpenWindow(line);
  if (window == nullptr) return false;
  options.backend = WindowBackend(window);
  return true;
#else
  std::cerr << "glamdash: built without SDL2, so there is no window; to play without one, run with --headless\n";
  return false;
#endif
}

int RunAutomation(const CommandLine& line) {
  // A reader that goes away must end the session in order, not kill it.
  std::signal(SIGPIPE, SIG_IGN);
  std::uint64_t seed = SeedFor(line);
  GlamDash::GameOptions options = OptionsFor(line, seed);
  // Before the answers are read, so their complaints reach the log file too.
  Platform::Log::OpenFile(options.dataDir / "glamdash.log");
  options.publisherAnswers = Platform::PublisherAnswers::Load(options.dataDir);
  if (!ChooseBackend(line, options)) return 1;
  GlamDash::AutomationWiring wiring(options.publisherAnswers);
  Platform::Automation::AutomationServer server({seed, line.headless ? "headless" : "window"},
                                                [options] { return GlamDash::StartGame(options); },
                                                GlamDash::ResetProcessState, wiring.Probes());
  server.Run(std::cin, std::cout);
  return 0;
}

void ReportPlay(std::int64_t frame, const Platform::Engine& engine, std::vector<std::string>& scenes,
                GlamDash::AutomationWiring& wiring) {
  std::vector<std::string> loaded = engine.LoadedSceneNames();
  if (loaded != scenes) {
    for (const std::string& name : loaded) std::cout << "[frame " << frame << "] scene " << name << '\n';
    scenes = std::move(loaded);
  }
  for (const Platform::Json& event : wiring.TakeEvents()) {
    std::cout << "[frame " << frame << "] event " << event["event"].get<std::string>() << ' '
              << event["args"].dump(-1, ' ', false, Platform::Json::error_handler_t::replace) << '\n';
  }
}

// Real time: each frame as long as it took (paced by vsync or a timer),
// until the window is closed or the game quits itself; then in order.
int RunWindow(const CommandLine& line, GlamDash::GameOptions options) {
#if GLAMDASH_HAVE_SDL2
  auto window = OpenWindow(line);
  if (window == nullptr) return 1;
  options.backend = WindowBackend(window);
  // A player sees an ad for a few seconds, unless the data folder says otherwise.
  setenv("GLAMDASH_PUBLISHER_adsDelay", "3", 0);
  {
    std::unique_ptr<Platform::Engine> engine = GlamDash::StartGame(options);
    while (!engine->QuitRequested() && !GlamDash::GameAskedToQuit(*engine)) {
      engine->Step(static_cast<float>(window->Limiter().Wait()));
    }
    Platform::Log::Info(engine->QuitRequested() ? "window closed: quitting" : "the game quits");
    engine->Shutdown();
  }
  GlamDash::ResetProcessState();
  return 0;
#else
  (void)line;
  (void)options;
  std::cerr << "glamdash: built without SDL2, so there is no window; to play without one, run with --headless\n";
  return 1;
#endif
}

int RunPlay(const CommandLine& line) {
  GlamDash::GameOptions options = OptionsFor(line, SeedFor(line));
  if (!line.headless) return RunWindow(line, options);
  GlamDash::AutomationWiring wiring(nullptr);
  std::vector<std::string> scenes;
  {
    std::unique_ptr<Platform::Engine> engine = GlamDash::StartGame(options);
    ReportPlay(0, *engine, scenes, wiring);
    for (int i = 0; i < line.frames.value_or(kDefaultFrames) && !GlamDash::GameAskedToQuit(*engine); ++i) {
      engine->Step(kFrameTime);
      ReportPlay(engine->GetTime().frameCount, *engine, scenes, wiring);
    }
    engine->Shutdown();
  }
  GlamDash::ResetProcessState();
  std::cout.flush();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  if (std::optional<int> code = GlamDash::RunToolCommand(args, std::cout, std::cerr)) return *code;
  CommandLine line;
  if (std::string error = ParseCommandLine(args, line); !error.empty()) {
    std::cerr << "glamdash: " << error << '\n' << kUsage;
    return 2;
  }
  if (line.help) {
    std::cout << kUsage;
    return 0;
  }
  return line.automation ? RunAutomation(line) : RunPlay(line);
}
