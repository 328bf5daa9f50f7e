#pragma once

#include <array>
#include <string_view>

#include "platform/scene/Component.h"
#include "platform/reflection/TypeRegistry.h"
#include "platform/ui/Vec2.h"

namespace Platform {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

template <>
struct EnumNames<ScaleMode> {
  static constexpr std::array<std::string_view, 2> names = {"ConstantPixelSize", "ScaleWithScreenSize"};
};

// How a canvas on the same object turns reference units into pixels: a
// fixed factor, or the screen size against a reference resolution, matched
// on the width (0), the height (1) or in between (geometric blend).
class CanvasScaler final : public Component {
 public:
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;
  Vec2 referenceResolution{800, 600};
  float matchWidthOrHeight = 0;

  float ScaleFor(const Vec2& screenSize) const;

  static void Reflect(ClassBuilder<CanvasScaler>& c);

 private:
  // Asked every frame with the same screen: the last answer and what it
  // was worked out from.
  struct Worked {
    Vec2 screen, reference;
    float match = 0;
    float scale = 0;
    bool valid = false;
  };
  mutable Worked last;
};

}  // namespace Platform
