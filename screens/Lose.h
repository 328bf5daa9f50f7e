#pragma once

#include "platform/reflection/TypeRegistry.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/tween/TweenHandle.h"

namespace Platform {
class Button;
}

// On the lose screen: its continue button reacts only after 1 s of real
// time; the native-ad slot is on while the screen shows.
class Lose : public Platform::Component {
 public:
  Platform::Ref<Platform::Button> StartButton;

  static void Reflect(Platform::ClassBuilder<Lose>& c);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Platform::TweenHandle buttonDelay;
};
