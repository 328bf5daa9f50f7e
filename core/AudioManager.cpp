/*
 * Turns sound requests from the bus into clips on one audio source: a request becomes a position
 * in effects, and the clip there is laid over what is playing. Crying takes another path and
 * becomes the source's looping clip, which plays until a stop request. Positions are the contract
 * with the content: the order of effects must match the numbers in PositionFor and the clip
 * constants. A missing clip or player is logged when a sound is asked for.
 */
#include "core/AudioManager.h"

#include <string>

#include "core/BusSystem.h"
#include "core/GameTypeNames.h"
#include "core/SettingsManager.h"
#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"

namespace GlamDash {

namespace {

// Crying's clip sits between the laughs (2 to 4) and the whistle (6), a position PositionFor never
// returns.
constexpr int kCryClip = 5;
constexpr int kKissClip = 11;
constexpr int kNoClip = -1;

}  // namespace

AudioManager* AudioManager::Inst() { return inst.Get(); }

void AudioManager::Reflect(Platform::ClassBuilder<AudioManager>& c) {
  c.Field("effects", &AudioManager::effects)
      .Field("source", &AudioManager::source)
      .Field("BjMusic", &AudioManager::BjMusic)
      .Op("PlaySound", &AudioManager::PlaySound)
      .Op("StopLoop", &AudioManager::StopLoop)
      .Op("PlayOnLoop", &AudioManager::PlayOnLoop)
      .Op("MuteSounds", &AudioManager::MuteSounds)
      .Op("UnmuteSounds", &AudioManager::UnmuteSounds);
}

void AudioManager::OnCreate() {
  inst = this;
  if (static_cast<int>(effects.size()) < kEffectCount) {
    Platform::Log::Warning("AudioManager: " + std::to_string(effects.size()) + " effect clips, " +
                           std::to_string(kEffectCount) + " expected; the missing ones stay silent");
  }
  // Vibration off also silences the music, from the start.
  bool musicOn = GetEngine().Prefs().GetInt(SettingsManager::kVibrationOptionsPref) != 1;
  if (Platform::AudioSource* music = BjMusic.Get()) music->SetEnabled(musicOn);
}

void AudioManager::OnEnable() {
  subscriptions.Add(BusSystem::OnSoundPlay, this, &AudioManager::PlaySound);
  subscriptions.Add(BusSystem::OnSoundStop, this, &AudioManager::StopLoop);
}

// Laughs and wows each draw one of three positions at random, so two calls for the same effect can
// differ.
int AudioManager::PositionFor(SoundEffects effect) {
  Platform::Random& random = GetEngine().GetRandom();
  switch (effect) {
    case SoundEffects::Win:
      return 0;
    case SoundEffects::Lose:
      return 1;
    case SoundEffects::MeanLaugh:
      // The upper bound is excluded: 2, 3 or 4, never 5, which is the crying clip.
      return random.Range(2, 5);
    case SoundEffects::Whistle:
      return 6;
    case SoundEffects::Wow:
      return random.Range(7, 10);
    case SoundEffects::Button:
      return 10;
    case SoundEffects::Kiss:
      return 11;
    case SoundEffects::Wrong:
      return 12;
    case SoundEffects::Splash:
      return 13;
    case SoundEffects::Best:
      return 14;
    case SoundEffects::Diamond:
      return 15;
    case SoundEffects::Key:
      return 16;
    case SoundEffects::Cry:
      break;
  }
  return kNoClip;
}

void AudioManager::PlaySound(SoundEffects obj) {
  // Crying leaves before the lookup, because PositionFor has no position for it and would only
  // lead to the warning.
  if (obj == SoundEffects::Cry) {
    PlayOnLoop(obj);
    return;
  }
  int position = PositionFor(obj);
  if (position == kNoClip) {
    Platform::Log::Warning("AudioManager: no sound for effect " + std::to_string(static_cast<int>(obj)) +
                           "; nothing plays");
    return;
  }
  PlayOnce(position);
}

// Returns a borrowed pointer into effects, valid only until that vector changes; null when out of
// range, such as position 16 with 16 clips.
const Platform::AudioClip* AudioManager::Effect(int position) const {
  if (position < 0 || position >= static_cast<int>(effects.size())) {
    Platform::Log::Warning("AudioManager: no effect clip at position " + std::to_string(position));
    return nullptr;
  }
  return &effects[position];
}

void AudioManager::PlayOnce(int position) {
  Platform::AudioSource* player = source.Get();
  // Looked up before the source is checked, so a missing clip is reported even when there is no
  // source.
  const Platform::AudioClip* clip = Effect(position);
  if (player == nullptr) {
    Platform::Log::Warning("AudioManager: no effects source; effect clip " + std::to_string(position) + " not played");
    return;
  }
  if (clip != nullptr) player->PlayOneShot(*clip);
}

void AudioManager::PlayOnLoop(SoundEffects eff) {
  Platform::AudioSource* player = source.Get();
  if (player == nullptr) {
    Platform::Log::Warning("AudioManager: no effects source; nothing loops");
    return;
  }
  // Only kissing and crying pick a clip here; another effect loops whatever clip the source
  // already holds.
  int position = eff == SoundEffects::Kiss ? kKissClip : eff == SoundEffects::Cry ? kCryClip : kNoClip;
  if (position != kNoClip) {
    if (const Platform::AudioClip* clip = Effect(position)) player->clip = *clip;
  }
  player->loop = true;
  player->Play();
}

void AudioManager::StopLoop() {
  if (Platform::AudioSource* player = source.Get()) player->Stop();
}

// Works on the audio source of this component's own object, found anew at each call, rather than
// through the source and BjMusic fields.
void AudioManager::SetOwnVolume(float volume) {
  auto* own = Object().GetComponent<Platform::AudioSource>();
  if (own == nullptr) {
    Platform::Log::Warning("AudioManager: no audio source on " + Object().Path() + " to set the volume of");
    return;
  }
  own->volume = volume;
}

void AudioManager::MuteSounds() { SetOwnVolume(0); }

void AudioManager::UnmuteSounds() { SetOwnVolume(1); }

// Compares by asset and returns the first match, so a clip listed at 3 and 8 gives 3.
int AudioManager::EffectPosition(const Platform::AudioClip& clip) const {
  for (int i = 0; i < static_cast<int>(effects.size()); ++i) {
    if (effects[i].SameAsset(clip)) return i;
  }
  return kNoClip;
}

}  // namespace GlamDash
