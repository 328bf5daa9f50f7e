#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioRequest.h"

namespace Platform {

// The engine's audio: the clock every source plays on, the global pause, and
// the way out to the backend for what is to be heard. One per engine, found
// with Of(); sources reach it themselves.
class AudioSystem : public FrameSystem {
 public:
  explicit AudioSystem(Engine& engine) : engine(engine) {}
  static AudioSystem& Of(Engine& engine);

  void Step(Engine& engine) override;

  // While paused every source holds its place; requests are still taken.
  void SetPaused(bool paused);
  bool IsPaused() const { return paused; }
  // Seconds of unpaused real time since the engine began.
  double Clock() const { return clock; }

  // To the backend, at once.
  void Send(const AudioRequest& request);

 private:
  Engine& engine;
  double clock = 0;
  bool paused = false;
};

}  // namespace Platform
