#pragma once

#include "platform/Component.h"
#include "platform/TypeRegistry.h"

namespace Platform {

// A bar filled to its value, 0 to 1.
class Slider : public Component {
 public:
  float value = 0;

  static void Reflect(ClassBuilder<Slider>& c) { c.Field("value", &Slider::value); }
};

}  // namespace Platform
