#pragma once

#include "platform/reflection/TypeRegistry.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/tween/TweenHandle.h"

// On the win screen. X3, the multiplied claim, shows only when its video is
// ready as the screen opens, and reacts only after 1.5 s of real time; the
// native-ad slot is on while the screen shows.
class Win : public Platform::Component {
 public:
  Platform::ObjectRef X3;

  static void Reflect(Platform::ClassBuilder<Win>& c);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void SetX3Reacting(bool on) const;

  Platform::TweenHandle x3Delay;
};
