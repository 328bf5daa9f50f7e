#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/Vec2.h"

namespace Platform {

struct TextLine {
  std::u32string text;
  float width = 0;
};

// How a label's text falls into lines: at every newline and, when wrapping,
// before the word (or the wide character) that would cross the width. A word
// longer than the width is cut between characters. Spaces at a wrap hang off
// the line and count for nothing.
class TextLayout {
 public:
  // wrapWidth <= 0: no wrapping.
  static std::vector<TextLine> Lines(const Font& font, std::string_view text, float size, float wrapWidth);
  // The widest line and the height of all lines; empty text is (0, 0).
  static Vec2 Measure(const Font& font, std::string_view text, float size, float wrapWidth);
};

}  // namespace Platform
