#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "backends/sdl2/FrameLimiter.h"
#include "backends/sdl2/GlRenderer.h"
#include "backends/sdl2/MixerAudio.h"
#include "backends/sdl2/SceneDrawer.h"
#include "backends/sdl2/ScreenshotWriter.h"
#include "platform/ui/Vec2.h"

struct SDL_Window;

namespace Platform::Sdl2 {

struct WindowOptions {
  std::filesystem::path contentDir;
  int msaaSamples = 0;  // off by default: it nearly doubles a software-GL frame
  bool vsync = true;
  // The 3D scene's share of the window's resolution (0.25 to 1), the
  // screens staying at full; 0 picks one for the machine (see
  // SceneScaleFor).
  float sceneScale = 1;
};

// The desktop window and what lives as long as it: the GL context and its
// renderer, the sound device, the PNG writer. One per process, shared by
// every engine a process makes (an automation restart keeps the window).
// The surface is a portrait phone, 720x1280 logical pixels, letterboxed
// into whatever size the window has, drawn at the drawable's resolution.
class Sdl2Window {
 public:
  static constexpr Vec2 kLogicalSize{720, 1280};

  // The scene's share of the resolution when none was asked for. On many
  // cores software GL gains little from fewer pixels (scaling up costs about
  // what they save), on two its frame is mostly pixels: half the
  // resolution there. A real GPU draws at full.
  static float SceneScaleFor(int cores, bool softwareGl);
  // The cores software GL may draw on: the process's own, or fewer when
  // llvmpipe is told to use fewer threads.
  static int DrawingCores();

  // Null, with the reason, when there is no display or no usable GL.
  static std::shared_ptr<Sdl2Window> Open(const WindowOptions& options, std::string& error);
  ~Sdl2Window();
  Sdl2Window(const Sdl2Window&) = delete;
  Sdl2Window& operator=(const Sdl2Window&) = delete;

  GlRenderer& Renderer() { return renderer; }
  SceneDrawer& Drawer() { return *drawer; }
  MixerAudio& Audio() { return audio; }
  ScreenshotWriter& Writer() { return writer; }
  FrameLimiter& Limiter() { return limiter; }
  bool HasVsync() const { return vsync; }

  // The letterboxed surface inside the drawable, in drawable pixels.
  Rect Viewport() const;
  int DrawableWidth() const;
  int DrawableHeight() const;
  // A point in window coordinates (as mouse events give them) on the
  // logical surface, origin lower left; false outside it.
  bool ToLogical(int windowX, int windowY, Vec2& out) const;
  void Swap();

 private:
  Sdl2Window();

  SDL_Window* window = nullptr;
  void* context = nullptr;
  void* frameDone = nullptr;  // the fence of the last swapped frame
  bool vsync = false;
  GlRenderer renderer;
  std::unique_ptr<SceneDrawer> drawer;
  MixerAudio audio;
  ScreenshotWriter writer;
  FrameLimiter limiter;
};

}  // namespace Platform::Sdl2
