/*
 * Keeps a clock for one effect: Play sets it to zero, OnFrame adds the frame's time while playing
 * and ends the effect once the duration is reached. Disabling stops it, and enabling starts it
 * afresh when playOnEnable is set.
 */
#include "platform/render/ParticleEffect.h"

#include "platform/scene/Engine.h"

namespace Platform {

void ParticleEffect::Reflect(ClassBuilder<ParticleEffect>& c) {
  c.Field("effect", &ParticleEffect::effect)
      .Field("looping", &ParticleEffect::looping)
      .Field("duration", &ParticleEffect::duration)
      .Field("playOnEnable", &ParticleEffect::playOnEnable)
      .Field("hideWhenDone", &ParticleEffect::hideWhenDone)
      .Property<bool>("isPlaying", [](ParticleEffect& self) { return self.IsPlaying(); })
      .Op("Play", &ParticleEffect::Play)
      .Op("Stop", &ParticleEffect::Stop);
}

void ParticleEffect::Play() {
  playing = true;
  playTime = 0;
}

void ParticleEffect::Stop() { playing = false; }

void ParticleEffect::OnEnable() {
  if (playOnEnable) Play();
}

void ParticleEffect::OnDisable() { Stop(); }

void ParticleEffect::OnFrame() {
  if (!playing) return;
  playTime += GetEngine().GetTime().deltaTime;
  // With duration 1, a playTime of 0.99 plays on and 1.0 ends it; a looping effect's time keeps
  // growing past the duration.
  if (looping || playTime < duration) return;
  Stop();
  if (hideWhenDone) Object().SetActive(false);
}

}  // namespace Platform
