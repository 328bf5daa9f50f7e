#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/audio/AudioClip.h"

namespace Platform {

enum class AudioRequestKind { OneShot, Play, Stop };

// "oneshot", "play" or "stop".
const char* AudioRequestName(AudioRequestKind kind);

// One request a source accepted, as the headless backend would have played it.
struct AudioRequest {
  std::string source;  // path of the source's object
  AudioRequestKind what = AudioRequestKind::Play;
  AudioClip clip;
  bool loop = false;
};

// The engine's audio: the clock every source plays on, the global pause, and
// (headless) the record of what was asked to be heard. One per engine, found
// with Of(); sources reach it themselves.
class AudioSystem : public FrameSystem {
 public:
  // Made and hung on the engine on first use.
  static AudioSystem& Of(Engine& engine);

  Phase StepPhase() const override { return Phase::BeforeFrame; }
  void Step(Engine& engine) override;

  // While paused every source holds its place; requests are still taken.
  void SetPaused(bool paused);
  bool IsPaused() const { return paused; }
  // Seconds of unpaused real time since the engine began.
  double Clock() const { return clock; }

  void Record(AudioRequest request);
  // Requests since the previous call, oldest first.
  std::vector<AudioRequest> TakeRecordedRequests();
  const std::vector<AudioRequest>& PeekRecordedRequests() const { return recorded; }

 private:
  // Nobody may be reading: keep memory bounded.
  static constexpr std::size_t kMaxRecorded = 10000;

  double clock = 0;
  bool paused = false;
  std::vector<AudioRequest> recorded;
};

}  // namespace Platform
