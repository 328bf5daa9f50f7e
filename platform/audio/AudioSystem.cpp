#include "platform/audio/AudioSystem.h"

#include <memory>
#include <utility>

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
  return engine.SystemOf<AudioSystem>();
}

void AudioSystem::Step(Engine& engine) {
  if (!paused) clock += engine.GetTime().unscaledDeltaTime;
}

void AudioSystem::SetPaused(bool value) {
  if (paused == value) return;
  paused = value;
  Log::Info(paused ? "audio paused" : "audio resumed");
}

void AudioSystem::Record(AudioRequest request) {
  if (recorded.size() >= kMaxRecorded) recorded.erase(recorded.begin(), recorded.begin() + kMaxRecorded / 2);
  recorded.push_back(std::move(request));
}

std::vector<AudioRequest> AudioSystem::TakeRecordedRequests() { return std::exchange(recorded, {}); }

}  // namespace Platform
