#pragma once

#include "platform/scene/Component.h"
#include "platform/reflection/TypeRegistry.h"
#include "platform/audio/AudioClip.h"

namespace Platform {

class AudioSystem;
enum class AudioRequestKind;

// Plays a clip on its object: once or looping, at a volume, with any number
// of one-shots laid over it. A disabled source is silent and refuses to play.
class AudioSource : public Component {
 public:
  AudioClip clip;
  bool loop = false;
  float volume = 1;
  bool playOnAwake = false;  // starts the clip whenever the source is enabled

  // From the beginning of the clip, also when it is already playing.
  void Play();
  // Ends the clip and every one-shot.
  void Stop();
  // Laid over whatever plays; the source's own clip and loop stay as they are.
  void PlayOneShot(const AudioClip& shot);
  bool IsPlaying() const;

  static void Reflect(ClassBuilder<AudioSource>& c);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool Refuses(const char* what, const AudioClip& wanted) const;
  void Record(AudioRequestKind what, const AudioClip& heard) const;
  bool Sounding() const;
  void Silence();
  AudioSystem& System() const;

  bool started = false;  // Play() was called since the last stop
  double startedAt = 0;
  double oneShotsEndAt = -1;
};

}  // namespace Platform
