// Plays the first level in the window backend (SDL's offscreen video driver,
// no X server; disk audio) through the automation interface, and checks what
// was drawn and heard. Screenshots are compared with stored references on a
// coarse grid, so a change that breaks drawing fails while a moved button
// does not; refresh them after a deliberate change of the picture with
//   GLAMDASH_REFRESH_WINDOW_REFERENCES=1 build/test/tests/glamdash_tests --gtest_filter='WindowSmoke*'

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "automation/AutomationSession.h"
#include "platform/math/Math.h"
#include "platform/scene/ContentLoader.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;
// References are kept at a quarter of the size: the comparison is coarse.
constexpr int kReferenceWidth = 180;
constexpr int kReferenceHeight = 320;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* At(int x, int y) const { return &rgb[static_cast<std::size_t>((y * width + x) * 3)]; }
};

Picture ReadPng(const std::filesystem::path& file) {
  Picture picture;
  int channels = 0;
  unsigned char* data = stbi_load(file.string().c_str(), &picture.width, &picture.height, &channels, 3);
  if (data == nullptr) return {};
  picture.rgb.assign(data, data + static_cast<std::size_t>(picture.width * picture.height * 3));
  stbi_image_free(data);
  return picture;
}

Picture Shrink(const Picture& big, int width, int height) {
  Picture small{width, height, std::vector<unsigned char>(static_cast<std::size_t>(width * height * 3))};
  int fx = big.width / width;
  int fy = big.height / height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int j = 0; j < fy; ++j) {
          for (int i = 0; i < fx; ++i) sum += big.At(x * fx + i, y * fy + j)[c];
        }
        small.rgb[static_cast<std::size_t>((y * width + x) * 3 + c)] = static_cast<unsigned char>(sum / (fx * fy));
      }
    }
  }
  return small;
}

// The share of cells whose colour moved by more than a fifth of the range.
double DifferentShare(const Picture& a, const Picture& b) {
  int different = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      int worst = 0;
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(a.At(x, y)[c] - b.At(x, y)[c]));
      different += worst > 50;
    }
  }
  return static_cast<double>(different) / (a.width * a.height);
}

// Mean and spread of brightness over a rectangle (top-left origin).
std::pair<double, double> Brightness(const Picture& p, int x0, int y0, int x1, int y1) {
  double sum = 0, squares = 0;
  int count = 0;
  for (int y = std::max(0, y0); y < std::min(p.height, y1); ++y) {
    for (int x = std::max(0, x0); x < std::min(p.width, x1); ++x) {
      const unsigned char* px = p.At(x, y);
      double v = (px[0] + px[1] + px[2]) / 3.0;
      sum += v;
      squares += v * v;
      ++count;
    }
  }
  if (count == 0) return {0, 0};
  double mean = sum / count;
  return {mean, std::sqrt(std::max(0.0, squares / count - mean * mean))};
}

std::filesystem::path ReferenceDir() {
  return Platform::ContentLoader::ContentDir().parent_path() / "tests" / "backends" / "sdl2" / "reference";
}

void CheckAgainstReference(const Picture& shot, const std::string& name) {
  Picture small = Shrink(shot, kReferenceWidth, kReferenceHeight);
  std::filesystem::path reference = ReferenceDir() / (name + ".png");
  if (const char* refresh = std::getenv("GLAMDASH_REFRESH_WINDOW_REFERENCES"); refresh != nullptr && *refresh == '1') {
    std::filesystem::create_directories(ReferenceDir());
    ASSERT_NE(stbi_write_png(reference.string().c_str(), small.width, small.height, 3, small.rgb.data(), small.width * 3), 0);
    return;
  }
  Picture expected = ReadPng(reference);
  ASSERT_EQ(expected.width, kReferenceWidth) << "no reference " << reference << "; make it with "
                                             << "GLAMDASH_REFRESH_WINDOW_REFERENCES=1";
  EXPECT_LT(DifferentShare(small, expected), 0.12)
      << name << " looks unlike " << reference << "; if the change is meant, refresh with "
      << "GLAMDASH_REFRESH_WINDOW_REFERENCES=1 build/test/tests/glamdash_tests --gtest_filter='WindowSmoke*'";
}

double RmsOfS16(const std::filesystem::path& file, std::uintmax_t from) {
  std::ifstream in(file, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(from));
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  double sum = 0;
  std::size_t count = bytes.size() / 2;
  for (std::size_t i = 0; i < count; ++i) {
    std::int16_t sample;
    std::memcpy(&sample, &bytes[i * 2], 2);
    sum += static_cast<double>(sample) * sample;
  }
  return count == 0 ? 0 : std::sqrt(sum / static_cast<double>(count)) / 32768.0;
}

std::uintmax_t SizeOf(const std::filesystem::path& file) {
  std::error_code ignored;
  std::uintmax_t size = std::filesystem::file_size(file, ignored);
  return ignored ? 0 : size;
}

bool Raised(const Json& events, const std::string& name) {
  for (const Json& event : events) {
    if (event.value("event", "") == name) return true;
  }
  return false;
}

Platform::Vec3 VectorOf(const Json& v) { return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()}; }

struct WindowSmoke : ::testing::Test {
  TempFolder folder;
  std::filesystem::path audio = folder.Path() / "audio.raw";

  void SetUp() override {
    // Each test runs in a process of its own: the child inherits these.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", audio.string().c_str(), 1);
    unsetenv("GLAMDASH_WINDOW_SIZE");
    // Software GL's compiled shader code keeps a few hundred bytes past exit
    // where no stack can be read back to name it: the window's child runs
    // without the leak check. The headless tests check the same game code.
    std::string asan = std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : "";
    setenv("ASAN_OPTIONS", (asan + (asan.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
  }

  // Game time in coarse frames: the run is long and every frame is drawn.
  void Advance(AutomationSession& session, double seconds) {
    session.Result({{"cmd", "step"}, {"frames", static_cast<int>(seconds * 20)}, {"dt", 0.05}});
  }

  Picture Shot(AutomationSession& session, const std::string& name) {
    std::filesystem::path file = folder.Path() / (name + ".png");
    EXPECT_EQ(session.Result({{"cmd", "screenshot"}, {"path", file.string()}}), Json());
    Picture picture = ReadPng(file);
    EXPECT_EQ(picture.width, kWidth) << name;
    EXPECT_EQ(picture.height, kHeight) << name;
    return picture;
  }
};

}  // namespace

TEST_F(WindowSmoke, PlaysTheFirstLevelWithDragsAndDrawsAndSoundsIt) {
  AutomationSession session(folder.Path() / "data", {"--seed", "7"}, false);
  Json hello = session.Result({{"cmd", "hello"}});
  ASSERT_EQ(hello.value("backend", ""), "window") << session.Stderr();
  // Music off, so what the disk hears is the effects alone.
  session.Result({{"cmd", "prefs"}, {"op", "set"}, {"key", "vibrationOptions"}, {"value", 1}, {"type", "int"}});
  session.Result({{"cmd", "restart"}});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_LT(RmsOfS16(audio, 0), 1e-4) << "silent before the first sound";
  EXPECT_GT(SizeOf(audio), 0u) << "the disk driver writes what the mixer plays";

  WaitForGameScene(session);
  session.Result({{"cmd", "step"}, {"frames", 30}});
  Picture start = Shot(session, "start");
  auto [startMean, startSpread] = Brightness(start, 0, 0, kWidth, kHeight);
  EXPECT_GT(startSpread, 20) << "the start screen is not blank";
  // The level label shows its text: glyphs make light and dark pixels.
  Json labels = session.Result({{"cmd", "find"}, {"component", "Text"}, {"shown", true}});
  for (const Json& label : labels) {
    std::string text = session.Result({{"cmd", "text"}, {"target", {{"path", label["path"]}}}}).get<std::string>();
    if (text.find("关卡") == std::string::npos) continue;
    Json rect = session.Result({{"cmd", "get"},
                                {"target", {{"path", label["path"]}, {"component", "RectNode"}}},
                                {"field", "rect"}});
    int x = static_cast<int>(rect[0].get<float>()), w = static_cast<int>(rect[2].get<float>());
    int top = kHeight - static_cast<int>(rect[1].get<float>() + rect[3].get<float>());
    int h = static_cast<int>(rect[3].get<float>());
    EXPECT_GT(Brightness(start, x, top, x + w, top + h).second, 12) << "text drawn where " << text << " is";
  }
  CheckAgainstReference(start, "start");

  session.Result({{"cmd", "events"}});
  // The player taps the start button.
  session.Result({{"cmd", "click"}, {"target", {{"path", "Canvas/MainMenu/StartButton"}}}});
  Advance(session, 2.0);
  std::uintmax_t beforePickup = SizeOf(audio);
  // Steer as a finger would, into the left lane, until something is picked up.
  session.Result({{"cmd", "drag"}, {"from", {360, 400}}, {"to", {200, 400}}, {"frames", 6}});
  bool collected = false;
  for (int i = 0; i < 60 && !collected; ++i) {
    Advance(session, 0.25);
    collected = Raised(session.Result({{"cmd", "events"}}), "OnItemCollect");
  }
  ASSERT_TRUE(collected) << "the heroine picked something up";
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_GT(RmsOfS16(audio, beforePickup), 0.01) << "the pickup is heard";

  Picture run = Shot(session, "run");
  Platform::Vec3 heroine = VectorOf(session.Result({{"cmd", "get"}, {"target", {{"path", "Heroine"}}}, {"field", "position"}}));
  // Through the camera that draws, as the game itself projects.
  Json torso = Json::array({heroine.x, heroine.y + 1.1f, heroine.z});
  std::string cameraPath;
  for (const Json& found : session.Result({{"cmd", "find"}, {"component", "Camera"}, {"name", "MainCamera"}})) {
    cameraPath = found["path"].get<std::string>();
  }
  Json screen = session.Result({{"cmd", "call"},
                                {"target", {{"path", cameraPath}, {"component", "Camera"}}},
                                {"op", "WorldToScreenPoint"},
                                {"args", Json::array({torso})}});
  ASSERT_TRUE(screen.is_array()) << screen.dump();
  ASSERT_GT(screen[2].get<float>(), 0.5f) << "she is in front of the camera";
  int sx = static_cast<int>(screen[0].get<float>());
  int sy = kHeight - static_cast<int>(screen[1].get<float>());
  ASSERT_TRUE(sx > 20 && sx < kWidth - 20 && sy > 20 && sy < kHeight - 20) << sx << ", " << sy;
  // Her body there, not the track beside her.
  const unsigned char* body = run.At(sx, sy);
  const unsigned char* beside = run.At(sx < kWidth / 2 ? sx + 200 : sx - 200, sy);
  int difference = 0;
  for (int c = 0; c < 3; ++c) difference = std::max(difference, std::abs(body[c] - beside[c]));
  EXPECT_GT(difference, 40) << "the heroine is drawn where she stands (" << sx << ", " << sy << ")";
  CheckAgainstReference(run, "run");

  bool done = false;
  for (int i = 0; i < 80 && !done; ++i) {
    Advance(session, 1.0);
    done = Raised(session.Result({{"cmd", "events"}}), "OnLevelDone");
  }
  ASSERT_TRUE(done) << "the level ends";
  Advance(session, 4.0);
  Picture end = Shot(session, "end");
  EXPECT_GT(DifferentShare(Shrink(end, kReferenceWidth, kReferenceHeight), Shrink(run, kReferenceWidth, kReferenceHeight)), 0.2)
      << "the end of the level looks unlike the run";
  CheckAgainstReference(end, "end");
  EXPECT_EQ(session.Quit(), 0) << session.Stderr();
}

// The settings act on what already sounds: the crying loops on while the
// player mutes, lowers the volume or the game pauses its audio.
TEST_F(WindowSmoke, MuteVolumeAndPauseReachASoundAlreadyPlaying) {
  AutomationSession session(folder.Path() / "data", {"--seed", "7"}, false);
  session.Result({{"cmd", "prefs"}, {"op", "set"}, {"key", "vibrationOptions"}, {"value", 1}, {"type", "int"}});
  session.Result({{"cmd", "platform"}, {"answers", {{"IsDebug", true}}}});
  session.Result({{"cmd", "restart"}});
  WaitForGameScene(session);
  const Json effects = {{"path", "AudioManager"}, {"component", "AudioSource"}};
  const Json settings = {{"component", "GlamDash.SettingsManager"}};
  // What the disk hears over a stretch of real time once the change is in:
  // a frame passes it on, the mixer's queued buffers play out first.
  auto listen = [&] {
    session.Result({{"cmd", "step"}, {"frames", 2}});
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::uintmax_t from = SizeOf(audio);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return RmsOfS16(audio, from);
  };
  auto key = [&](const char* name) {
    session.Result({{"cmd", "key"}, {"key", name}, {"action", "press"}});
    session.Result({{"cmd", "step"}, {"frames", 1}});
    session.Result({{"cmd", "key"}, {"key", name}, {"action", "release"}});
  };

  session.Result({{"cmd", "call"}, {"target", {{"component", "GlamDash.AudioManager"}}}, {"op", "PlaySound"}, {"args", {"Cry"}}});
  double loud = listen();
  ASSERT_GT(loud, 0.01) << "the cry loops";
  session.Result({{"cmd", "call"}, {"target", settings}, {"op", "ChangeSoundOptions"}, {"args", Json::array()}});
  EXPECT_LT(listen(), 1e-4) << "muted while it plays";
  session.Result({{"cmd", "call"}, {"target", settings}, {"op", "ChangeSoundOptions"}, {"args", Json::array()}});
  EXPECT_GT(listen(), 0.01) << "heard again once unmuted";
  session.Result({{"cmd", "set"}, {"target", effects}, {"field", "volume"}, {"value", 0.2}});
  double quiet = listen();
  EXPECT_GT(quiet, 1e-3);
  EXPECT_LT(quiet, loud * 0.6) << "a lower volume is heard lower";
  session.Result({{"cmd", "set"}, {"target", effects}, {"field", "volume"}, {"value", 1}});
  key("N");
  EXPECT_LT(listen(), 1e-4) << "the audio pause holds it";
  key("B");
  EXPECT_GT(listen(), 0.01) << "and lets it go on";
  EXPECT_EQ(session.Quit(), 0) << session.Stderr();
}

// The 3D at half the resolution, scaled up under sharp screens, still
// shows the same start screen.
TEST_F(WindowSmoke, AHalfResolutionSceneShowsTheSameStartScreen) {
  AutomationSession session(folder.Path() / "data", {"--seed", "7", "--scene-scale", "0.5"}, false);
  WaitForGameScene(session);
  session.Result({{"cmd", "step"}, {"frames", 30}});
  CheckAgainstReference(Shot(session, "start-half"), "start");
  EXPECT_EQ(session.Quit(), 0) << session.Stderr();
}

TEST_F(WindowSmoke, ScreenshotBeforeAnyFrameFailsAndSaysWhy) {
  AutomationSession session(folder.Path() / "data", {"--seed", "7"}, false);
  EXPECT_EQ(session.ErrorCode({{"cmd", "screenshot"}, {"path", (folder.Path() / "none.png").string()}}), "failed");
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "none.png"));
  EXPECT_EQ(session.Quit(), 0);
}

// Closing the window (SDL turns a terminate signal into the same quit
// event) shuts the game down in order and exits cleanly.
TEST_F(WindowSmoke, ClosingTheWindowQuitsInOrder) {
  std::filesystem::path data = folder.Path() / "data";
  std::string stderrPath = (folder.Path() / "stderr").string();
  std::string binary = GLAMDASH_BINARY;
  std::string dataArg = data.string();
  char* argv[] = {binary.data(), const_cast<char*>("--data-dir"), dataArg.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // Close only once the game scene runs: a sanitized build on a busy machine
  // can take seconds to get there.
  auto readLog = [&] {
    std::ifstream log(data / "glamdash.log");
    std::stringstream text;
    text << log.rdbuf();
    return text.str();
  };
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (readLog().find("notification scheduled") == std::string::npos && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::string text = readLog();
  EXPECT_NE(text.find("notification scheduled"), std::string::npos) << "the game scene ran" << text.substr(0, 2000);
  EXPECT_NE(text.find("window closed: quitting"), std::string::npos) << text.substr(0, 2000);
}
