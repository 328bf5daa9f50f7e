/*
 * Synthesizes mono clips from sines and filtered noise, chosen by clip name. Make looks the name
 * up in the table from Recipes and runs the function found there, or falls back to Blip. A recipe
 * creates a zeroed Track, adds voices to it with Tone and Hiss at times given in seconds, and ends
 * with Done, which limits the level and hands the samples over. Tracks are local to a call and
 * nothing is cached, so each Make does the whole work again.
 */
#include "backends/sdl2/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

namespace Platform::Sdl2 {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kRate = static_cast<float>(SoundSynth::kRate);

// A buffer with tools to lay voices into it.
struct Track {
  std::vector<float> samples;
  // Starts from the same value in each Track, so a clip's noise is the same every time it is made.
  std::uint32_t noiseState = 0x9E3779B9u;

  explicit Track(float seconds) : samples(static_cast<std::size_t>(seconds * kRate), 0.0f) {}

  // Steps a linear congruential generator that wraps at 32 bits. Its top 24 bits divided by 2^23
  // give 0 to just under 2; subtracting 1 centres that on zero.
  float Noise() {
    noiseState = noiseState * 1664525u + 1013904223u;
    return static_cast<float>(noiseState >> 8) / static_cast<float>(1u << 23) - 1.0f;
  }

  // A tone from `start` for `length` seconds: the pitch glides from `from`
  // to `to` Hz; an attack and an exponential decay shape it.
  void Tone(float start, float length, float from, float to, float gain, float decay = 6, float harmonics = 0,
            float vibrato = 0) {
    float phase = 0;
    auto first = static_cast<std::size_t>(start * kRate);
    auto count = static_cast<std::size_t>(length * kRate);
    // A voice that runs past the track's end is cut there, without its closing fade, so the track
    // must cover start plus length.
    for (std::size_t i = 0; i < count && first + i < samples.size(); ++i) {
      float t = static_cast<float>(i) / kRate;
      float progress = t / length;
      float pitch = from + (to - from) * progress;
      if (vibrato > 0) pitch *= 1 + 0.03f * std::sin(2 * kPi * vibrato * t);
      // The phase is accumulated rather than computed as pitch times t, so the wave stays
      // continuous while the pitch moves.
      phase += 2 * kPi * pitch / kRate;
      float wave = std::sin(phase) + harmonics * 0.5f * std::sin(2 * phase) + harmonics * 0.25f * std::sin(3 * phase);
      // Ramps of 5 ms up and 10 ms down avoid clicks at the ends; between them the level follows
      // exp(-decay * t), so decay 6 leaves about 5% after half a second.
      float envelope = std::min(1.0f, t / 0.005f) * std::exp(-decay * t) * std::min(1.0f, (length - t) / 0.01f);
      samples[first + i] += gain * envelope * wave;
    }
  }

  // Noise from `start`, smoothed by a one-pole filter (0..1, higher brighter).
  void Hiss(float start, float length, float gain, float brightness, float decay = 8) {
    float smooth = 0;
    auto first = static_cast<std::size_t>(start * kRate);
    auto count = static_cast<std::size_t>(length * kRate);
    for (std::size_t i = 0; i < count && first + i < samples.size(); ++i) {
      float t = static_cast<float>(i) / kRate;
      // Moves a fraction of the way toward each new noise value: 1 passes the noise unchanged,
      // small values average it into a duller, quieter sound.
      smooth += brightness * (Noise() - smooth);
      float envelope = std::min(1.0f, t / 0.003f) * std::exp(-decay * t) * std::min(1.0f, (length - t) / 0.01f);
      samples[first + i] += gain * envelope * smooth;
    }
  }

  // Scales the whole track down when the summed voices peak above 0.9, so a peak of 1.8 halves
  // every sample; quieter tracks stay as they are. The buffer is moved out, so this must be the
  // last call on a Track.
  std::vector<float> Done() {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    if (peak > 0.9f) {
      for (float& s : samples) s *= 0.9f / peak;
    }
    return std::move(samples);
  }
};

// Equal temperament: 12 semitones double the pitch, so 0 gives 440 Hz, 12 gives 880 and -12 gives
// 220.
float Note(int semitonesFromA4) { return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f); }

std::vector<float> Win() {
  Track track(1.4f);
  const int notes[] = {3, 7, 10, 15};  // C E G C, a major arpeggio
  for (int i = 0; i < 4; ++i) track.Tone(0.12f * static_cast<float>(i), 1.0f, Note(notes[i]), Note(notes[i]), 0.35f, 3, 0.6f);
  track.Tone(0.5f, 0.9f, Note(22), Note(22), 0.15f, 4);
  return track.Done();
}

std::vector<float> Lose() {
  Track track(1.4f);
  for (int i = 0; i < 3; ++i) {
    float start = 0.35f * static_cast<float>(i);
    // Each note slides down one semitone and the next starts where it ended: -2 to -3, -3 to -4,
    // -4 to -5.
    track.Tone(start, 0.33f, Note(-2 - i), Note(-3 - i), 0.4f, 2, 1.0f, 5);
  }
  track.Tone(1.05f, 0.35f, Note(-6), Note(-9), 0.4f, 4, 1.0f, 6);
  return track.Done();
}

// Variants 0 to 2 give 4 to 6 pulses; the last of 6 starts at 0.8 s and ends at 0.92, inside the
// 1.1 s track.
std::vector<float> MeanLaugh(int variant) {
  Track track(1.1f);
  float pitch = 300.0f + 45.0f * static_cast<float>(variant);
  int pulses = 4 + variant;
  for (int i = 0; i < pulses; ++i) {
    float start = 0.16f * static_cast<float>(i);
    track.Tone(start, 0.12f, pitch * 1.1f, pitch * 0.9f, 0.35f, 10, 1.5f);
    track.Hiss(start, 0.08f, 0.12f, 0.5f, 20);
    pitch *= 0.95f;
  }
  return track.Done();
}

std::vector<float> Cry() {
  Track track(3.0f);
  for (int i = 0; i < 4; ++i) {
    float start = 0.75f * static_cast<float>(i);
    track.Tone(start, 0.7f, 620, 480, 0.3f, 1.5f, 0.4f, 7);
  }
  return track.Done();
}

std::vector<float> Whistle() {
  Track track(0.8f);
  track.Tone(0, 0.3f, 1100, 2300, 0.35f, 1);
  track.Tone(0.35f, 0.4f, 2300, 1300, 0.35f, 2);
  return track.Done();
}

std::vector<float> Wow(int variant) {
  Track track(0.9f);
  float base = 260.0f + 50.0f * static_cast<float>(variant);
  track.Tone(0, 0.35f, base, base * 1.5f, 0.35f, 1, 1.5f);
  // Starts 20 ms before the first tone ends, covering its fade so that no gap opens between them.
  track.Tone(0.33f, 0.5f, base * 1.5f, base * 0.9f, 0.35f, 3, 1.5f, 4);
  return track.Done();
}

std::vector<float> Button() {
  Track track(0.12f);
  track.Tone(0, 0.1f, 1400, 900, 0.4f, 40);
  track.Hiss(0, 0.02f, 0.15f, 0.9f, 100);
  return track.Done();
}

std::vector<float> Kiss() {
  Track track(0.6f);
  track.Hiss(0, 0.15f, 0.3f, 0.3f, 12);
  track.Tone(0.12f, 0.12f, 900, 1800, 0.4f, 25);
  track.Tone(0.25f, 0.3f, Note(15), Note(15), 0.15f, 6);
  return track.Done();
}

std::vector<float> Wrong() {
  Track track(0.6f);
  track.Tone(0, 0.22f, 160, 150, 0.4f, 2, 3.0f);
  track.Tone(0.28f, 0.3f, 140, 120, 0.4f, 2, 3.0f);
  return track.Done();
}

std::vector<float> Splash() {
  Track track(0.9f);
  track.Hiss(0, 0.85f, 0.6f, 0.35f, 5);
  track.Tone(0, 0.2f, 300, 80, 0.3f, 10);
  return track.Done();
}

std::vector<float> Best() {
  Track track(1.5f);
  const int notes[] = {15, 19, 22, 27, 31};
  for (int i = 0; i < 5; ++i) track.Tone(0.08f * static_cast<float>(i), 1.0f, Note(notes[i]), Note(notes[i]), 0.22f, 3);
  track.Hiss(0, 1.2f, 0.05f, 0.95f, 3);
  return track.Done();
}

std::vector<float> Diamond() {
  Track track(0.4f);
  track.Tone(0, 0.15f, Note(22), Note(22), 0.35f, 12);
  track.Tone(0.07f, 0.3f, Note(27), Note(27), 0.35f, 8);
  return track.Done();
}

std::vector<float> Key() {
  Track track(0.5f);
  for (int i = 0; i < 3; ++i) track.Tone(0.08f * static_cast<float>(i), 0.25f, 2600 + 300.0f * static_cast<float>(i), 2500, 0.25f, 15, 0.8f);
  track.Hiss(0, 0.3f, 0.05f, 0.95f, 10);
  return track.Done();
}

// A cheerful loop: four bars each of C, G, A minor and F at 120 beats a
// minute: bass on the beat, an arpeggio in eighths, a soft kick.
std::vector<float> Music() {
  const float beat = 0.5f;
  const int chords[4][3] = {{3, 7, 10}, {-2, 2, 5}, {0, 3, 7}, {-4, 0, 3}};
  Track track(16 * beat * 2);
  // One bar per chord, the round played twice: 8 bars of 4 beats at 0.5 s fill the 16 s track
  // exactly.
  for (int bar = 0; bar < 8; ++bar) {
    const int* chord = chords[bar % 4];
    for (int b = 0; b < 4; ++b) {
      float start = (static_cast<float>(bar) * 4 + static_cast<float>(b)) * beat;
      track.Tone(start, beat, Note(chord[0] - 24), Note(chord[0] - 24), 0.28f, 3, 0.5f);
      track.Tone(start, 0.12f, 110, 45, 0.3f, 25);
      for (int e = 0; e < 2; ++e) {
        // The eighths step through the chord as 0 1 2 0 1 2 0 1 in each bar; odd bars lift the
        // off-beat ones an octave.
        int note = chord[(b * 2 + e) % 3] + (bar % 2 == 1 && e == 1 ? 12 : 0);
        track.Tone(start + static_cast<float>(e) * beat / 2, beat / 2, Note(note), Note(note), 0.12f, 5, 0.3f);
      }
      if (b % 2 == 1) track.Hiss(start, 0.06f, 0.06f, 0.9f, 60);
    }
  }
  return track.Done();
}

std::vector<float> Blip(const std::string& name) {
  std::uint32_t hash = 2166136261u;
  // The cast keeps bytes above 127 from being sign-extended where char is signed. The same name
  // always gets the same pitch, from 400 to 1199 Hz.
  for (char c : name) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
  Track track(0.25f);
  float pitch = 400.0f + static_cast<float>(hash % 800u);
  track.Tone(0, 0.2f, pitch, pitch * 1.2f, 0.3f, 12);
  return track.Done();
}

using Recipe = std::function<std::vector<float>()>;

// The map is built on the first call and holds functions, so looking a name up synthesizes
// nothing.
const std::map<std::string, Recipe>& Recipes() {
  static const std::map<std::string, Recipe> recipes = {
      {"sfx_win", Win},
      {"sfx_lose", Lose},
      {"sfx_meanlaugh_1", [] { return MeanLaugh(0); }},
      {"sfx_meanlaugh_2", [] { return MeanLaugh(1); }},
      {"sfx_meanlaugh_3", [] { return MeanLaugh(2); }},
      {"sfx_cry", Cry},
      {"sfx_whistle", Whistle},
      {"sfx_wow_1", [] { return Wow(0); }},
      {"sfx_wow_2", [] { return Wow(1); }},
      {"sfx_wow_3", [] { return Wow(2); }},
      {"sfx_button", Button},
      {"sfx_kiss", Kiss},
      {"sfx_wrong", Wrong},
      {"sfx_splash", Splash},
      {"sfx_best", Best},
      {"sfx_diamond", Diamond},
      {"sfx_key", Key},
      {"bgm_main", Music},
  };
  return recipes;
}

}  // namespace

std::vector<float> SoundSynth::Make(const std::string& clipName) {
  const auto& recipes = Recipes();
  if (auto it = recipes.find(clipName); it != recipes.end()) return it->second();
  return Blip(clipName);
}

bool SoundSynth::HasRecipe(const std::string& clipName) { return Recipes().count(clipName) != 0; }

}  // namespace Platform::Sdl2
