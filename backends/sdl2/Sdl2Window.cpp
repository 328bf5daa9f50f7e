#include "backends/sdl2/Sdl2Window.h"

// libepoxy before SDL: SDL's own GL header must never come first.
#include <epoxy/gl.h>

#include <SDL.h>

#include <sched.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/diagnostics/Log.h"

namespace Platform::Sdl2 {

namespace {

Rect Letterbox(float width, float height) {
  float scale = std::min(width / Sdl2Window::kLogicalSize.x, height / Sdl2Window::kLogicalSize.y);
  float w = std::floor(Sdl2Window::kLogicalSize.x * scale);
  float h = std::floor(Sdl2Window::kLogicalSize.y * scale);
  return {std::floor((width - w) / 2), std::floor((height - h) / 2), w, h};
}

// The largest portrait window of the phone's shape that fits the desktop,
// unless GLAMDASH_WINDOW_SIZE ("720x1280") or a display-less driver says.
void InitialSize(int& width, int& height) {
  width = static_cast<int>(Sdl2Window::kLogicalSize.x);
  height = static_cast<int>(Sdl2Window::kLogicalSize.y);
  if (const char* size = std::getenv("GLAMDASH_WINDOW_SIZE"); size != nullptr) {
    int w = 0, h = 0;
    if (std::sscanf(size, "%dx%d", &w, &h) == 2 && w >= 90 && h >= 160) {
      width = w;
      height = h;
    } else {
      Log::Warning(std::string("window: GLAMDASH_WINDOW_SIZE \"") + size + "\" is not WIDTHxHEIGHT; ignored");
    }
    return;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && std::string(driver) == "offscreen") return;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0) return;
  if (usable.w >= width && usable.h >= height) return;
  float scale = std::min(static_cast<float>(usable.w) * 0.95f / static_cast<float>(width),
                         static_cast<float>(usable.h) * 0.92f / static_cast<float>(height));
  width = std::max(180, static_cast<int>(static_cast<float>(width) * scale));
  height = std::max(320, static_cast<int>(static_cast<float>(height) * scale));
}

// Software GL allocates and frees scratch buffers of a few hundred KiB on
// every draw. By default the C library hands such blocks back to the system
// at once and takes them again (page faults) on the next draw: a third of a
// busy frame. The heap keeps them instead; it stays at its peak size.
void KeepDrawScratchInTheHeap() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
}

float ChosenSceneScale(const WindowOptions& options) {
  float scale = options.sceneScale;
  if (scale <= 0) {
    std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    bool software = renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos ||
                    renderer.find("swrast") != std::string::npos;
    // Multisampling was asked for by name: it wins over the machine's choice.
    scale = options.msaaSamples > 0 ? 1 : Sdl2Window::SceneScaleFor(Sdl2Window::DrawingCores(), software);
  }
  if (options.msaaSamples > 0 && scale < 1) {
    Log::Warning("window: a scaled scene cannot be multisampled; the scene is drawn at full resolution");
    return 1;
  }
  return scale;
}

}  // namespace

float Sdl2Window::SceneScaleFor(int cores, bool softwareGl) { return softwareGl && cores <= 2 ? 0.5f : 1.0f; }

int Sdl2Window::DrawingCores() {
  cpu_set_t usable;
  CPU_ZERO(&usable);
  int cores = sched_getaffinity(0, sizeof(usable), &usable) == 0 ? CPU_COUNT(&usable) : 0;
  if (cores <= 0) cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  if (const char* threads = std::getenv("LP_NUM_THREADS"); threads != nullptr && *threads != '\0') {
    // llvmpipe's own: 0 draws on the calling thread alone.
    cores = std::min(cores, std::max(1, std::atoi(threads)));
  }
  return cores;
}

Sdl2Window::Sdl2Window() = default;

std::shared_ptr<Sdl2Window> Sdl2Window::Open(const WindowOptions& options, std::string& error) {
  KeepDrawScratchInTheHeap();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("no display to open a window on (") + SDL_GetError() + ")";
    return nullptr;
  }
  // Without a display SDL may fall back on a driver that shows nothing: a
  // window nobody sees is no window, unless that driver was asked for.
  std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
  bool invisible = driver == "offscreen" || driver == "dummy" || driver == "evdev";
  if (invisible && std::getenv("SDL_VIDEODRIVER") == nullptr) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    error = "no display to open a window on (only SDL's \"" + driver + "\" driver, which shows nothing)";
    return nullptr;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  if (options.msaaSamples > 0) {
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, options.msaaSamples);
  }
  int width = 0, height = 0;
  InitialSize(width, height);
  std::shared_ptr<Sdl2Window> made(new Sdl2Window());
  // Loading the GL driver takes most of the window's opening and logs
  // nothing: the drawer reads its content meanwhile (joined before the log
  // is written to again, on every way out).
  std::jthread reading([&made, &options] { made->drawer = std::make_unique<SceneDrawer>(options.contentDir); });
  made->window = SDL_CreateWindow("GlamDash 魅力冲冲冲", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (made->window == nullptr) {
    error = std::string("cannot open a window (") + SDL_GetError() + ")";
    return nullptr;
  }
  made->context = SDL_GL_CreateContext(made->window);
  if (made->context == nullptr) {
    error = std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")";
    return nullptr;
  }
  // The offscreen driver accepts a swap interval and never waits.
  made->vsync = options.vsync && !invisible && SDL_GL_SetSwapInterval(1) == 0;
  made->limiter.SetEnabled(!made->vsync);
  reading.join();
  Log::Info(std::string("window: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", OpenGL " +
            reinterpret_cast<const char*>(glGetString(GL_VERSION)) +
            (made->vsync ? ", vsync" : ", no vsync: frames paced by a timer"));
  if (!made->renderer.Initialize(error)) return nullptr;
  made->renderer.SetSceneScale(ChosenSceneScale(options));
  if (made->renderer.SceneScale() < 1) {
    Log::Info("window: the 3D scene is drawn at " + std::to_string(static_cast<int>(made->renderer.SceneScale() * 100)) +
              "% of the resolution, the screens at full");
  }
  made->audio.Open();
  return made;
}

Sdl2Window::~Sdl2Window() {
  // The device's opener inits SDL's audio: it must be done before SDL goes.
  audio.WaitForDevice();
  writer.Drain();
  if (context != nullptr) {
    if (frameDone != nullptr) glDeleteSync(static_cast<GLsync>(frameDone));
    renderer.Release();
    SDL_GL_DeleteContext(context);
  }
  if (window != nullptr) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int Sdl2Window::DrawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  return w;
}

int Sdl2Window::DrawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  return h;
}

Rect Sdl2Window::Viewport() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  return Letterbox(static_cast<float>(w), static_cast<float>(h));
}

bool Sdl2Window::ToLogical(int windowX, int windowY, Vec2& out) const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  Rect area = Letterbox(static_cast<float>(w), static_cast<float>(h));
  if (area.width <= 0 || area.height <= 0) return false;
  float scale = area.width / kLogicalSize.x;
  out = {(static_cast<float>(windowX) - area.x) / scale,
         kLogicalSize.y - (static_cast<float>(windowY) - area.y) / scale};
  return out.x >= 0 && out.y >= 0 && out.x <= kLogicalSize.x && out.y <= kLogicalSize.y;
}

void Sdl2Window::Swap() {
  SDL_GL_SwapWindow(window);
  // At most one frame in flight: software GL otherwise lets frames queue
  // up (and memory with them) when nothing throttles the swap.
  if (frameDone != nullptr) {
    glClientWaitSync(static_cast<GLsync>(frameDone), GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000);
    glDeleteSync(static_cast<GLsync>(frameDone));
  }
  frameDone = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

}  // namespace Platform::Sdl2
