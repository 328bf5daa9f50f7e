#pragma once

#include <string>

#include "platform/math/Color.h"

namespace Platform {

// Slice borders of a nine-patch picture, in pixels from each edge.
struct SpriteBorder {
  float left = 0;
  float bottom = 0;
  float right = 0;
  float top = 0;
  constexpr bool operator==(const SpriteBorder&) const = default;
};

// A picture by name: its size in pixels, its slice borders and, until real
// pictures are drawn, the colour a backend fills it with. A missing sprite
// is a visible placeholder that keeps the requested name.
struct Sprite {
  std::string name;
  float width = 0;
  float height = 0;
  SpriteBorder border;
  Color color;
  bool missing = false;

  bool HasBorder() const { return border.left > 0 || border.bottom > 0 || border.right > 0 || border.top > 0; }
};

}  // namespace Platform
