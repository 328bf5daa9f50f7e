#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "backends/desktop/DesktopAdService.h"
#include "backends/headless/HeadlessBackend.h"
#include "backends/sdl2/PublisherOverlay.h"
#include "backends/sdl2/Sdl2Window.h"
#include "platform/render/RenderFrame.h"

namespace Platform::Sdl2 {

// The desktop window as the engine's backend: SDL input (the mouse as the
// first finger, Esc as the back key, F12 a screenshot), GL drawing, mixer
// sound, and a short screen shake for a vibration. It keeps the same record
// of sounds and vibrations the headless backend keeps, so scripts read them
// the same way on both.
class Sdl2Backend : public HeadlessBackend {
 public:
  explicit Sdl2Backend(std::shared_ptr<Sdl2Window> window);
  ~Sdl2Backend() override;

  std::string_view Name() const override { return "window"; }
  void InstallServices(Engine& engine) override;
  void PollInput(InputFrame& out) override;
  bool WantsFrames() const override { return true; }
  void Present(const RenderFrame& frame) override;
  void Audio(const AudioRequest& request) override;
  bool Screenshot(const std::filesystem::path& file, std::string& error) override;
  void Vibrate(std::string_view name, std::span<const int> patternMs) override;

  // A simple modal dialog over the game (the publisher shell's pages and
  // debug dialog on a desktop); its button closes it.
  void ShowDialog(const std::string& title, const std::string& text);
  bool DialogShown() const { return publisher.DialogShown(); }

  // Measurements of the last presented frame.
  std::size_t LastTriangles() const { return lastTriangles; }
  std::size_t LastDrawCalls() const { return lastDrawCalls; }
  std::int64_t FramesPresented() const { return presented; }

 private:
  // A script's screenshot is drawn without the shake, so it repeats.
  void Draw(const RenderFrame& frame, bool shaken);
  void DrawOverlays();
  void ConnectShell();
  void CloseVideoEarly();
  void FollowAudioSettings();
  Vec2 ShakeOffset() const;
  void QueueF12Screenshot();
  void ReportWrittenScreenshots();

  std::shared_ptr<Sdl2Window> window;
  Engine* engine = nullptr;
  RenderFrame lastFrame;
  bool sizeReported = false;
  bool mouseDown = false;
  bool screenshotWanted = false;
  bool shellConnected = false;
  PublisherOverlay publisher;
  int screenshotCount = 0;
  double shakeUntil = 0;
  double clock = 0;
  std::size_t lastTriangles = 0;
  std::size_t lastDrawCalls = 0;
  std::int64_t presented = 0;
  // Written by the PNG thread, logged on the main one.
  struct Written {
    std::filesystem::path path;
    std::string error;
  };
  std::shared_ptr<std::mutex> writtenMutex = std::make_shared<std::mutex>();
  std::shared_ptr<std::vector<Written>> written = std::make_shared<std::vector<Written>>();
};

}  // namespace Platform::Sdl2
