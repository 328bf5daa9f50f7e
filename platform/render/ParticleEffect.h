#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/reflection/TypeRegistry.h"

namespace Platform {

// A particle effect as data: it plays from the moment it is shown (or
// Play() is called) and, unless looping, stops after `duration` seconds of
// game time, hiding its object then when `hideWhenDone`. A backend draws
// the particles; the headless one only keeps the state.
class ParticleEffect : public Component {
 public:
  std::string effect;  // the effect asset, for a backend
  bool looping = true;
  float duration = 1;
  bool playOnEnable = true;
  bool hideWhenDone = false;

  void Play();
  void Stop();
  bool IsPlaying() const { return playing; }
  float PlayTime() const { return playTime; }

  static void Reflect(ClassBuilder<ParticleEffect>& c);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

 private:
  bool playing = false;
  float playTime = 0;
};

}  // namespace Platform
