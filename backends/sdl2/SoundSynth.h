#pragma once

#include <string>
#include <vector>

namespace Platform::Sdl2 {

// The game's sounds, made at start-up from short envelopes of tones and
// noise since there are no sound files: mono samples in -1..1. Each effect
// clip of the audio manager has its own recipe; a name without one gets a
// short blip pitched from its name, so nothing asked for is silent.
class SoundSynth {
 public:
  static constexpr int kRate = 44100;

  static std::vector<float> Make(const std::string& clipName);
  // Whether the name has a recipe of its own.
  static bool HasRecipe(const std::string& clipName);
};

}  // namespace Platform::Sdl2
