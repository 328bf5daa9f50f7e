/*
 * Keeps the clock that sources time their clips by, advanced in Step, and passes their requests
 * straight to the engine's backend.
 */
#include "platform/audio/AudioSystem.h"

#include <memory>
#include <utility>

#include "platform/Backend.h"
#include "platform/diagnostics/Log.h"

namespace Platform {

const char* AudioRequestName(AudioRequestKind kind) {
  switch (kind) {
    case AudioRequestKind::OneShot:
      return "oneshot";
    case AudioRequestKind::Play:
      return "play";
    case AudioRequestKind::Stop:
      return "stop";
  }
  return "?";
}

AudioSystem& AudioSystem::Of(Engine& engine) {
  return engine.Get<AudioSystem>();
}

void AudioSystem::Step(Engine& engine) {
  // Unscaled time keeps sound independent of time scaling; while paused the clock stands still, so
  // no clip reaches its end.
  if (!paused) clock += engine.GetTime().unscaledDeltaTime;
}

void AudioSystem::SetPaused(bool value) {
  if (paused == value) return;
  paused = value;
  Log::Info(paused ? "audio paused" : "audio resumed");
}

void AudioSystem::Send(const AudioRequest& request) { engine.GetBackend().Audio(request); }

}  // namespace Platform
