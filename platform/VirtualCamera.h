#pragma once

#include "platform/Component.h"
#include "platform/TypeRegistry.h"

namespace Platform {

// A camera placement; of the shown ones, the highest priority drives the
// main camera.
class VirtualCamera : public Component {
 public:
  int priority = 10;

  static void Reflect(ClassBuilder<VirtualCamera>& c) { c.Field("priority", &VirtualCamera::priority); }
};

}  // namespace Platform
