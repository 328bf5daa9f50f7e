#pragma once

#include "platform/scene/Component.h"
#include "platform/reflection/TypeRegistry.h"
#include "platform/ui/UiEvent.h"

namespace Platform {

// A bar filled to its value, between its least and greatest value.
class Slider : public Component {
 public:
  float value = 0;
  float minValue = 0;
  float maxValue = 1;
  UiEvent<float> onValueChanged;

  // Kept inside the range; tells the handlers when it changes.
  void SetValue(float wanted);
  // 0 to 1 along the bar.
  float NormalizedValue() const;

  static void Reflect(ClassBuilder<Slider>& c);
};

}  // namespace Platform
