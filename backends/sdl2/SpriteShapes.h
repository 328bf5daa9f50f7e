#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "platform/math/Color.h"

namespace Platform::Sdl2 {

enum class ShapeKind { RoundedRect, Circle };

// How a named sprite is drawn, since there are no picture files: a rounded
// rectangle or a circle filled flat or with a vertical gradient, an outline,
// a soft drop shadow, and an optional icon glyph in the middle. Colours are
// multiplied by the image's tint.
struct SpriteShape {
  ShapeKind kind = ShapeKind::RoundedRect;
  float radius = 12;  // corner radius in reference pixels
  Color top{1, 1, 1, 1};
  Color bottom{1, 1, 1, 1};
  float outlineWidth = 0;
  Color outline{0, 0, 0, 0};
  bool shadow = false;
  std::string glyph;  // UTF-8, drawn centred
  Color glyphColor{1, 1, 1, 1};
  float glyphScale = 0.6f;  // of the shorter side
};

// The shapes of content/ui/sprites.json: each sprite entry may carry
//   "shape": "roundedRect" | "circle" | "icon" | "gradient", "radius",
//   "top", "bottom" (gradient colours), "outline", "outlineWidth",
//   "shadow", "glyph", "glyphColor", "glyphScale".
// A sprite without a shape is a rounded rectangle in its own colour.
class SpriteShapes {
 public:
  // Problems are logged per sprite; what can be read is read.
  void Load(const std::filesystem::path& spritesFile);
  // A sprite nobody described answers the default shape.
  const SpriteShape& Find(const std::string& name) const;
  std::size_t Count() const { return shapes.size(); }

 private:
  std::map<std::string, SpriteShape> shapes;
  SpriteShape fallback;
};

}  // namespace Platform::Sdl2
