#include "backends/sdl2/Sdl2Backend.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <ctime>

#include "backends/desktop/DesktopAdService.h"
#include "backends/desktop/DesktopShellServices.h"
#include "platform/audio/AudioSystem.h"
#include "platform/diagnostics/Log.h"
#include "platform/render/StandIns.h"
#include "platform/scene/ContentLoader.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiSystem.h"

namespace Platform::Sdl2 {

namespace {

constexpr double kShakeSeconds = 0.25;
constexpr Rect kDialogButton{240, 470, 240, 90};
constexpr float kShakePixels = 9;

double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool KeyOf(SDL_Keycode key, KeyCode& out) {
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      out = KeyCode::Back;
      return true;
    case SDLK_b:
      out = KeyCode::B;
      return true;
    case SDLK_n:
      out = KeyCode::N;
      return true;
    case SDLK_d:
      out = KeyCode::D;
      return true;
    case SDLK_t:
      out = KeyCode::T;
      return true;
    default:
      return false;
  }
}

}  // namespace

Sdl2Backend::Sdl2Backend(std::shared_ptr<Sdl2Window> windowValue) : window(std::move(windowValue)) {}

Sdl2Backend::~Sdl2Backend() {
  // An engine that goes leaves nothing sounding into the next one.
  window->Audio().Reset();
  ReportWrittenScreenshots();
}

void Sdl2Backend::InstallServices(Engine& engineValue) {
  engine = &engineValue;
  HeadlessBackend::InstallServices(engineValue);
  auto standIns = std::make_unique<StandIns>();
  standIns->Load(ContentLoader::ContentDir() / "render" / "standins.json");
  engineValue.Install(std::move(standIns));
}

void Sdl2Backend::PollInput(InputFrame& out) {
  ReportWrittenScreenshots();
  if (!sizeReported) {
    out.screenSize = Sdl2Window::kLogicalSize;
    sizeReported = true;
  }
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    switch (event.type) {
      case SDL_QUIT:
        out.quitRequested = true;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEMOTION: {
        if (event.type != SDL_MOUSEMOTION && event.button.button != SDL_BUTTON_LEFT) break;
        // A video ad or a dialog covers the game: the game beneath gets no touches.
        if (DialogShown() && event.type == SDL_MOUSEBUTTONDOWN) {
          Vec2 at;
          if (window->ToLogical(event.button.x, event.button.y, at) && kDialogButton.Contains(at)) {
            Log::Info("window: dialog \"" + dialogTitle + "\" closed");
            dialogTitle.clear();
          }
          break;
        }
        if (overlayBlocks && event.type == SDL_MOUSEBUTTONDOWN) break;
        int x = event.type == SDL_MOUSEMOTION ? event.motion.x : event.button.x;
        int y = event.type == SDL_MOUSEMOTION ? event.motion.y : event.button.y;
        Vec2 point;
        bool inside = window->ToLogical(x, y, point);
        if (event.type == SDL_MOUSEBUTTONDOWN) {
          if (!inside) break;
          mouseDown = true;
          out.touches.push_back({0, TouchPhase::Began, point});
        } else if (event.type == SDL_MOUSEMOTION) {
          if (mouseDown) out.touches.push_back({0, TouchPhase::Moved, point});
        } else if (mouseDown) {
          mouseDown = false;
          out.touches.push_back({0, TouchPhase::Ended, point});
        }
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (event.key.repeat != 0) break;
        if (event.key.keysym.sym == SDLK_F12) {
          if (event.type == SDL_KEYDOWN) screenshotWanted = true;
          break;
        }
        KeyCode key;
        if (KeyOf(event.key.keysym.sym, key)) out.keys.push_back({key, event.type == SDL_KEYDOWN});
        break;
      }
      default:
        break;
    }
  }
}

void Sdl2Backend::Draw(const RenderFrame& frame, bool shaken) {
  GlRenderer& gl = window->Renderer();
  gl.BeginFrame(window->DrawableWidth(), window->DrawableHeight(), window->Viewport(), Sdl2Window::kLogicalSize,
                shaken ? ShakeOffset() : Vec2{});
  if (engine != nullptr) window->Drawer().Draw(frame, gl, UiSystem::Of(*engine).GetResources());
  DrawOverlays();
  lastTriangles = gl.TrianglesDrawn();
  lastDrawCalls = gl.DrawCalls();
}

namespace {

UiDraw Box(const Rect& rect, const Color& color, const std::string& sprite = {}) {
  UiDraw draw;
  draw.kind = UiDrawKind::Image;
  draw.screenRect = rect;
  draw.color = color;
  draw.sprite = sprite;
  return draw;
}

UiDraw Label(const Rect& rect, const std::string& text, int size, const Color& color,
             TextAnchor alignment = TextAnchor::MiddleCenter) {
  UiDraw draw;
  draw.kind = UiDrawKind::Text;
  draw.screenRect = rect;
  draw.text = text;
  draw.fontSize = size;
  draw.color = color;
  draw.alignment = alignment;
  draw.font = "Arial.ttf";
  return draw;
}

}  // namespace

// What the publisher's SDK would draw over the game on a phone: a video ad
// covers the screen with its countdown; a banner is a strip at the bottom;
// a shell dialog sits over everything.
void Sdl2Backend::DrawOverlays() {
  overlayBlocks = false;
  overlay.clear();
  if (engine == nullptr) return;
  if (auto* ads = dynamic_cast<DesktopAdService*>(engine->FindMade<AdService>())) {
    for (const ShownAd& ad : ads->ShownAds()) AddAd(ad);
  }
  if (DialogShown()) DrawDialog();
  if (!overlay.empty()) window->Drawer().DrawWidgets(overlay, window->Renderer(), UiSystem::Of(*engine).GetResources());
}

void Sdl2Backend::AddAd(const ShownAd& ad) {
  const Vec2 screen = Sdl2Window::kLogicalSize;
  if (!ad.video) {
    // Native ads are drawn by their slots; a banner is the SDK's own strip.
    bool banner = ad.position.find("banner") != std::string::npos || ad.position.find("Banner") != std::string::npos;
    if (!banner) return;
    overlay.push_back(Box({0, 0, screen.x, 96}, {0.16f, 0.16f, 0.2f, 0.92f}));
    overlay.push_back(Label({0, 0, screen.x, 96}, "广告 · " + ad.position, 28, {0.9f, 0.9f, 0.95f, 1}));
    return;
  }
  overlayBlocks = true;
  int seconds = static_cast<int>(std::ceil(ad.secondsLeft));
  overlay.push_back(Box({0, 0, screen.x, screen.y}, {0.05f, 0.04f, 0.08f, 0.94f}));
  overlay.push_back(Box({90, 420, 540, 440}, {1, 1, 1, 1}, "window_ad_card"));
  overlay.push_back(Label({90, 640, 540, 160}, "广告", 120, {1, 1, 1, 1}));
  overlay.push_back(Label({90, 520, 540, 80}, ad.position, 30, {1, 1, 1, 0.85f}));
  overlay.push_back(
      Label({90, 440, 540, 80}, seconds > 0 ? std::to_string(seconds) + " 秒后结束" : "即将结束", 30, {1, 1, 1, 0.85f}));
  overlay.push_back(Box({600, 1160, 84, 84}, {0.25f, 0.25f, 0.3f, 0.9f}, "window_ad_close"));
  overlay.push_back(Label({600, 1160, 84, 84}, seconds > 0 ? std::to_string(seconds) : "✕", 40, {1, 1, 1, 1}));
}

void Sdl2Backend::ShowDialog(const std::string& title, const std::string& text) {
  Log::Info("window: dialog \"" + title + "\": " + text);
  dialogTitle = title.empty() ? std::string("提示") : title;
  dialogText = text;
}

void Sdl2Backend::DrawDialog() {
  overlayBlocks = true;
  const Vec2 screen = Sdl2Window::kLogicalSize;
  overlay.push_back(Box({0, 0, screen.x, screen.y}, {0, 0, 0, 0.55f}));
  overlay.push_back(Box({70, 420, 580, 460}, {1, 1, 1, 1}, "window_dialog"));
  overlay.push_back(Label({100, 760, 520, 90}, dialogTitle, 44, {0.25f, 0.2f, 0.3f, 1}));
  UiDraw body = Label({110, 580, 500, 180}, dialogText, 30, {0.35f, 0.32f, 0.4f, 1});
  overlay.push_back(body);
  overlay.push_back(Box(kDialogButton, {1, 1, 1, 1}, "window_button"));
  overlay.push_back(Label(kDialogButton, "确定", 38, {1, 1, 1, 1}));
}

void Sdl2Backend::ConnectShell() {
  if (shellConnected || engine == nullptr) return;
  shellConnected = true;
  auto* shell = dynamic_cast<DesktopShellServices*>(&ShellServices::Of(*engine));
  if (shell == nullptr) return;
  // No browser is started from the game: a page shows as its address.
  shell->SetWindow({[this](const std::string& page) { ShowDialog("页面", page); },
                    [this](const std::string& title, const std::string& text) { ShowDialog(title, text); }});
}

void Sdl2Backend::Present(const RenderFrame& frame) {
  ConnectShell();
  clock = Seconds();
  if (engine != nullptr) window->Audio().SetPaused(engine->Get<AudioSystem>().IsPaused());
  Draw(frame, true);
  if (screenshotWanted) {
    screenshotWanted = false;
    QueueF12Screenshot();
  }
  window->Swap();
  lastFrame = frame;
  ++presented;
}

void Sdl2Backend::QueueF12Screenshot() {
  std::filesystem::path folder = engine != nullptr && !engine->DataDir().empty() ? engine->DataDir()
                                                                                : std::filesystem::current_path();
  std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", std::localtime(&now));
  std::filesystem::path path =
      folder / "screenshots" / ("glamdash-" + std::string(stamp) + "-" + std::to_string(++screenshotCount) + ".png");
  Log::Info("screenshot: " + path.string());
  window->Writer().Queue(window->Renderer().ReadViewport(), path,
                         [mutex = writtenMutex, list = written](const std::filesystem::path& file, const std::string& error) {
                           std::lock_guard lock(*mutex);
                           list->push_back({file, error});
                         });
}

void Sdl2Backend::ReportWrittenScreenshots() {
  std::vector<Written> done;
  {
    std::lock_guard lock(*writtenMutex);
    done.swap(*written);
  }
  for (const Written& each : done) {
    if (!each.error.empty()) Log::Error("screenshot: " + each.error);
  }
}

bool Sdl2Backend::Screenshot(const std::filesystem::path& file, std::string& error) {
  if (presented == 0) {
    error = "no frame has been drawn yet";
    return false;
  }
  // The last frame is drawn again into the back buffer and read from there:
  // what was presented is no longer readable after the swap.
  Draw(lastFrame, false);
  error = ScreenshotWriter::WritePng(window->Renderer().ReadViewport(), file);
  return error.empty();
}

void Sdl2Backend::Audio(const AudioRequest& request) {
  HeadlessBackend::Audio(request);
  MixerAudio& audio = window->Audio();
  switch (request.what) {
    case AudioRequestKind::OneShot:
      audio.PlayOneShot(request.source, request.clip.name, request.volume);
      break;
    case AudioRequestKind::Play:
      audio.Play(request.source, request.clip.name, request.loop, request.volume);
      break;
    case AudioRequestKind::Stop:
      audio.Stop(request.source);
      break;
  }
}

void Sdl2Backend::Vibrate(std::string_view name, std::span<const int> patternMs) {
  HeadlessBackend::Vibrate(name, patternMs);
  shakeUntil = Seconds() + kShakeSeconds;
}

Vec2 Sdl2Backend::ShakeOffset() const {
  double left = shakeUntil - clock;
  if (left <= 0) return {};
  float strength = static_cast<float>(left / kShakeSeconds) * kShakePixels;
  auto t = static_cast<float>(clock * 60.0);
  return {std::sin(t * 2.3f) * strength, std::cos(t * 3.1f) * strength * 0.6f};
}

}  // namespace Platform::Sdl2
