#include "backends/sdl2/Sdl2Backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "backends/desktop/DesktopAdService.h"
#include "backends/desktop/DesktopShellServices.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/diagnostics/Log.h"
#include "platform/render/StandIns.h"
#include "platform/scene/ContentLoader.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiSystem.h"

namespace Platform::Sdl2 {

namespace {

constexpr double kShakeSeconds = 0.25;
constexpr float kShakePixels = 9;
// Of a 60th of a second: what the loading screen's frames leave over, with
// room for one more kind of drawing to be made past it.
constexpr double kWarmUpMs = 5;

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
  // Before any scene: what the first screens lay out and hand on (a native
  // ad's slot) is then already on this screen.
  UiSystem::Of(engineValue).SetScreenSize(Sdl2Window::kLogicalSize);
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
        if (event.type == SDL_MOUSEBUTTONDOWN) {
          Vec2 at;
          bool inside = window->ToLogical(event.button.x, event.button.y, at);
          PublisherOverlay::Press press = inside ? publisher.PressAt(at)
                                                 : publisher.Blocks() ? PublisherOverlay::Press::Blocked
                                                                      : PublisherOverlay::Press::PassesThrough;
          if (press == PublisherOverlay::Press::CloseVideo) CloseVideoEarly();
          if (press != PublisherOverlay::Press::PassesThrough) break;
        }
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
  // A frame with no 3D scene has time to spare (the loading screen's): the
  // kinds of drawing the game will use are made ready in it. Not in the
  // very first, which is long already (its own drawing is made then).
  bool warming = presented > 0 && !frame.camera.present && !gl.WarmedUp();
  if (warming) gl.WarmUp(true, kWarmUpMs);
  if (engine != nullptr) window->Drawer().Draw(frame, gl, UiSystem::Of(*engine).GetResources());
  DrawOverlays();
  if (warming) gl.WarmUp(false, kWarmUpMs);
  gl.EndFrame();
  lastTriangles = gl.TrianglesDrawn();
  lastDrawCalls = gl.DrawCalls();
}

void Sdl2Backend::DrawOverlays() {
  if (engine == nullptr) return;
  std::vector<ShownAd> ads;
  if (auto* service = dynamic_cast<DesktopAdService*>(engine->FindMade<AdService>())) ads = service->ShownAds();
  publisher.Build(ads, Sdl2Window::kLogicalSize);
  if (publisher.Widgets().empty()) return;
  window->Drawer().DrawWidgets(publisher.Widgets(), window->Renderer(), UiSystem::Of(*engine).GetResources());
}

void Sdl2Backend::CloseVideoEarly() {
  auto* ads = engine != nullptr ? dynamic_cast<DesktopAdService*>(engine->FindMade<AdService>()) : nullptr;
  if (ads == nullptr || !ads->CloseEarly(publisher.VideoShown())) return;
  Log::Info("window: ad \"" + publisher.VideoShown() + "\" closed with its badge");
}

void Sdl2Backend::ShowDialog(const std::string& title, const std::string& text) { publisher.ShowDialog(title, text); }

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
  FollowAudioSettings();
  Draw(frame, true);
  if (screenshotWanted) {
    screenshotWanted = false;
    QueueF12Screenshot();
  }
  window->Swap();
  lastFrame = frame;
  ++presented;
}

// The game mutes and sets volumes on its sources' fields and pauses the
// audio clock; what already sounds follows at once, not only what starts next.
void Sdl2Backend::FollowAudioSettings() {
  if (engine == nullptr) return;
  MixerAudio& audio = window->Audio();
  audio.Update();
  audio.SetPaused(engine->Get<AudioSystem>().IsPaused());
  for (const std::string& path : audio.SoundingSources()) {
    SceneObject* object = engine->FindByPath(path);
    const AudioSource* source = object != nullptr ? object->GetComponent<AudioSource>() : nullptr;
    audio.SetVolume(path, source != nullptr && source->IsActiveAndEnabled() ? source->volume : 0.0f);
  }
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
