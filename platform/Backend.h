#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/audio/AudioRequest.h"
#include "platform/input/InputFrame.h"
#include "platform/render/RenderFrame.h"

namespace Platform {

class Engine;

// What the engine needs from the machine it runs on: input in, a picture,
// sound and vibration out. The engine owns one from construction on and
// asks it in fixed places of the frame; nothing else talks to the machine.
class Backend {
 public:
  virtual ~Backend() = default;

  // "headless" or "window".
  virtual std::string_view Name() const = 0;

  // Called once by the engine once its data folder and store are open: puts
  // the services this machine offers into the engine's registry.
  virtual void InstallServices(Engine&) {}

  // At the start of every frame: what happened since the previous call.
  virtual void PollInput(InputFrame& out) = 0;

  // A backend that draws nothing answers false, and no frame is built.
  virtual bool WantsFrames() const = 0;
  // At the end of every frame, when frames are wanted.
  virtual void Present(const RenderFrame& frame) = 0;

  virtual void Audio(const AudioRequest& request) = 0;

  // The last presented frame as a PNG; false with the reason when it cannot.
  virtual bool Screenshot(const std::filesystem::path& file, std::string& error) = 0;

  // Milliseconds, alternating on and off, starting with on; `name` is
  // "short" or "error".
  virtual void Vibrate(std::string_view name, std::span<const int> patternMs) = 0;
};

}  // namespace Platform
