#pragma once

#include "platform/scene/Component.h"
#include "platform/reflection/TypeRegistry.h"
#include "platform/ui/Vec2.h"

namespace Platform {

// An on-screen stick: while live it follows the first touch, from where the
// finger went down, and reads how far it has been dragged (each axis -1 to
// 1 at `radius` pixels). Show or hide it with its object, switch it with
// enabled; Reset lets go of the finger until it lifts.
class StickWidget : public Component {
 public:
  float radius = 120;

  Vec2 Value() const { return value; }
  bool IsHeld() const { return held; }
  void Reset();

  static void Reflect(ClassBuilder<StickWidget>& c);

 protected:
  void OnFrame() override;
  void OnDisable() override;

 private:
  Vec2 origin;
  Vec2 value;
  int finger = 0;
  bool held = false;
  bool waitForRelease = false;
};

}  // namespace Platform
