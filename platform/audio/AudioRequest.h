#pragma once

#include <string>

#include "platform/audio/AudioClip.h"

namespace Platform {

enum class AudioRequestKind { OneShot, Play, Stop };

// "oneshot", "play" or "stop".
const char* AudioRequestName(AudioRequestKind kind);

// One request a source accepted, handed to the backend to be heard.
struct AudioRequest {
  std::string source;  // path of the source's object
  AudioRequestKind what = AudioRequestKind::Play;
  AudioClip clip;
  bool loop = false;
  float volume = 1;
};

}  // namespace Platform
