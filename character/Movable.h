#pragma once

#include "platform/scene/Component.h"
#include "platform/reflection/TypeRegistry.h"

// A level prop sliding sideways back and forth for as long as it exists.
class Movable : public Platform::Component {
 public:
  static constexpr float kLegSeconds = 3;

  bool isMoving = false;
  float moveTo = 0;  // local x of the far end of the slide

  static void Reflect(Platform::ClassBuilder<Movable>& c);

 protected:
  void OnCreate() override;
};
