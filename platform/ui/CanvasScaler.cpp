/*
 * Works out how many pixels one reference unit covers, and keeps the last answer with its inputs
 * so that an unchanged screen skips the logarithms.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace Platform {

void CanvasScaler::Reflect(ClassBuilder<CanvasScaler>& c) {
  c.Field("uiScaleMode", &CanvasScaler::uiScaleMode)
      .Field("scaleFactor", &CanvasScaler::scaleFactor)
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

float CanvasScaler::ScaleFor(const Vec2& screenSize) const {
  // Canvas divides by this result, so a zero or negative factor falls back to 1.
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
  bool usable = referenceResolution.x > 0 && referenceResolution.y > 0 && screenSize.x > 0 && screenSize.y > 0;
  if (!usable) return 1;
  if (last.valid && last.screen == screenSize && last.reference == referenceResolution &&
      last.match == matchWidthOrHeight) {
    return last.scale;
  }
  float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // A 1600 by 600 screen against 800 by 600 gives logarithms 1 and 0. A match of 0.5 blends them
  // to 0.5, a factor of about 1.41.
  float logWidth = std::log2(screenSize.x / referenceResolution.x);
  float logHeight = std::log2(screenSize.y / referenceResolution.y);
  last = {screenSize, referenceResolution, matchWidthOrHeight, std::exp2(logWidth + (logHeight - logWidth) * match), true};
  return last.scale;
}

}  // namespace Platform
