/*
 * Holds a number within a range, tells handlers when SetValue changes it, and gives its share of
 * the range for drawing.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/diagnostics/Log.h"

namespace Platform {

void Slider::Reflect(ClassBuilder<Slider>& c) {
  c.Field("value", &Slider::value)
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Op("SetValue", &Slider::SetValue);
}

void Slider::SetValue(float wanted) {
  if (!std::isfinite(wanted)) {
    Log::Error("slider value must be a number");
    return;
  }
  // The bounds may be given in reverse, and std::clamp needs them in order.
  float low = std::min(minValue, maxValue);
  float high = std::max(minValue, maxValue);
  float next = std::clamp(wanted, low, high);
  if (next == value) return;
  value = next;
  onValueChanged.Invoke(value);
}

float Slider::NormalizedValue() const {
  // Equal bounds would divide by zero. Reversed bounds work: from 10 to 0, a value of 2.5 gives
  // -7.5 / -10 = 0.75.
  if (maxValue == minValue) return 0;
  return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

}  // namespace Platform
