/*
 * Decides whether a source is sounding by comparing the audio clock with remembered times. Play
 * and PlayOneShot must get past Refuses, then note their times and send a request to the backend
 * through Record. Sounding reads those times back, and Silence clears them for both Stop and
 * OnDisable.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <string>

#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/audio/AudioSystem.h"

namespace Platform {

void AudioSource::Reflect(ClassBuilder<AudioSource>& c) {
  c.Field("clip", &AudioSource::clip)
      .Field("loop", &AudioSource::loop)
      .Field("volume", &AudioSource::volume)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Property<bool>("isPlaying", [](AudioSource& self) { return self.IsPlaying(); })
      .Op("Play", &AudioSource::Play)
      .Op("Stop", &AudioSource::Stop)
      .Op("PlayOneShot", &AudioSource::PlayOneShot);
}

AudioSystem& AudioSource::System() const { return AudioSystem::Of(GetEngine()); }

bool AudioSource::Refuses(const char* what, const AudioClip& wanted) const {
  if (!IsActiveAndEnabled()) {
    Log::Warning(std::string("AudioSource ") + Object().Path() + ": cannot " + what + " on a disabled source");
    return true;
  }
  if (wanted.IsNull()) {
    Log::Warning(std::string("AudioSource ") + Object().Path() + ": cannot " + what + " without a clip");
    return true;
  }
  return false;
}

void AudioSource::Record(AudioRequestKind what, const AudioClip& heard) const {
  System().Send({Object().Path(), what, heard, loop, volume});
}

void AudioSource::Play() {
  if (Refuses("play", clip)) return;
  started = true;
  startedAt = System().Clock();
  Record(AudioRequestKind::Play, clip);
}

void AudioSource::Stop() {
  // A disabled source plays nothing, so there is nothing to stop.
  if (!IsActiveAndEnabled()) return;
  Silence();
  Record(AudioRequestKind::Stop, clip);
}

void AudioSource::Silence() {
  started = false;
  oneShotsEndAt = -1;
}

void AudioSource::PlayOneShot(const AudioClip& shot) {
  if (Refuses("play a one-shot", shot)) return;
  // Overlapping one-shots share one end time, the latest: a 2 s shot at clock 10 ends at 12, and a
  // 0.5 s shot at 11 leaves it at 12.
  oneShotsEndAt = std::max(oneShotsEndAt, System().Clock() + shot.length);
  Record(AudioRequestKind::OneShot, shot);
}

bool AudioSource::IsPlaying() const { return IsActiveAndEnabled() && Sounding(); }

bool AudioSource::Sounding() const {
  double now = System().Clock();
  // A clip that ran out leaves started true, so the clock decides; with length 0 it is over at
  // once unless looping.
  bool clipPlays = started && (loop || now < startedAt + clip.length);
  return clipPlays || now < oneShotsEndAt;
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  // Asks Sounding, which ignores the enabled state, and calls Record directly, because Stop does
  // nothing on a disabled source.
  if (Sounding()) Record(AudioRequestKind::Stop, clip);
  Silence();
}

}  // namespace Platform
