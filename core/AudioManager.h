#pragma once

#include <vector>

#include "core/GameTypes.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/reflection/TypeRegistry.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

namespace GlamDash {

// Plays every sound the game asks for on the bus: effects once, laid over
// each other, the crying as a loop until OnSoundStop; and holds the music.
class AudioManager : public Platform::Component {
 public:
  static constexpr int kEffectCount = 17;

  std::vector<Platform::AudioClip> effects;  // by position, see PlaySound
  Platform::Ref<Platform::AudioSource> source;
  Platform::Ref<Platform::AudioSource> BjMusic;

  // Stored when it is created; never made on demand.
  static AudioManager* Inst();

  void PlaySound(SoundEffects obj);
  void StopLoop();
  void PlayOnLoop(SoundEffects eff);
  void MuteSounds();
  void UnmuteSounds();

  // The clip's position in effects, or -1 (the music, a clip not listed).
  int EffectPosition(const Platform::AudioClip& clip) const;

  static void Reflect(Platform::ClassBuilder<AudioManager>& c);

 protected:
  void OnCreate() override;
  void OnEnable() override;

 private:
  int PositionFor(SoundEffects effect);
  void PlayOnce(int position);
  const Platform::AudioClip* Effect(int position) const;
  void SetOwnVolume(float volume);

  inline static Platform::Ref<AudioManager> inst;
};

}  // namespace GlamDash
