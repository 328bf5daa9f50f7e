#pragma once

#include <array>
#include <string_view>

#include "platform/reflection/ValueTraits.h"

namespace Platform {

// Where text sits in its rectangle, or children in a layout group.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

template <>
struct EnumNames<TextAnchor> {
  static constexpr std::array<std::string_view, 9> names = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                            "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                            "LowerLeft",  "LowerCenter",  "LowerRight"};
};

// 0 at the left (top), 0.5 in the middle, 1 at the right (bottom).
constexpr float AlignmentOnAxis(TextAnchor anchor, int axis) {
  int index = static_cast<int>(anchor);
  return static_cast<float>(axis == 0 ? index % 3 : index / 3) * 0.5f;
}

}  // namespace Platform
