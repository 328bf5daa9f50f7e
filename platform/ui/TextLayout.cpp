/*
 * Breaks UTF-8 text into measured lines for a given font, size and width. Lines decodes the text
 * and splits it at newlines, AddParagraph cuts each paragraph into lines, and LineEnd finds where
 * each of them stops. Measure runs the same split and keeps only the extent, so measured and drawn
 * text agree.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>

#include "platform/ui/Utf8.h"

namespace Platform {

namespace {

bool BreaksBetween(char32_t before, char32_t after) {
  return before == U' ' || after == U' ' || Font::IsWide(before) || Font::IsWide(after);
}

float WidthOf(const Font& font, std::u32string_view text, float size) {
  float width = 0;
  for (char32_t c : text) width += font.Advance(c, size);
  return width;
}

// End of the line that starts at start: the first character that would cross
// the width, moved back to the last place the line may break.
std::size_t LineEnd(const Font& font, std::u32string_view paragraph, std::size_t start, float size, float wrapWidth) {
  float width = 0;
  std::size_t breakAt = std::u32string_view::npos;
  for (std::size_t at = start; at < paragraph.size(); ++at) {
    char32_t c = paragraph[at];
    // breakAt is the index where the next line would begin, so it is always past start.
    if (at > start && BreaksBetween(paragraph[at - 1], c)) breakAt = at;
    float advance = font.Advance(c, size);
    // Requiring at > start puts at least one character on each line, without which AddParagraph
    // would never advance. A space never starts a wrap itself. With advances of 10 and a width of
    // 50, "abc defg" overflows at "e" and breaks at index 4, before "d".
    if (wrapWidth > 0 && at > start && c != U' ' && width + advance > wrapWidth) {
      return breakAt != std::u32string_view::npos ? breakAt : at;
    }
    width += advance;
  }
  return paragraph.size();
}

void AddParagraph(const Font& font, std::u32string_view paragraph, float size, float wrapWidth,
                  std::vector<TextLine>& lines) {
  if (paragraph.empty()) {
    lines.push_back({});
    return;
  }
  std::size_t start = 0;
  while (start < paragraph.size()) {
    std::size_t end = LineEnd(font, paragraph, start, size, wrapWidth);
    std::u32string_view line = paragraph.substr(start, end - start);
    bool wrapped = end < paragraph.size();
    // Only a wrap drops spaces; those at the end of a paragraph stay and count towards its width.
    if (wrapped) {
      while (!line.empty() && line.back() == U' ') line.remove_suffix(1);
      while (end < paragraph.size() && paragraph[end] == U' ') ++end;
    }
    lines.push_back({std::u32string(line), WidthOf(font, line, size)});
    start = end;
  }
}

}  // namespace

std::vector<TextLine> TextLayout::Lines(const Font& font, std::string_view text, float size, float wrapWidth) {
  std::vector<TextLine> lines;
  if (text.empty()) return lines;
  std::u32string decoded = Utf8::Decode(text);
  std::u32string_view rest(decoded);
  while (true) {
    // Without a newline, find gives npos and substr takes all the rest. Text that ends in a
    // newline gets a final empty line: "a\n" makes two.
    std::size_t newline = rest.find(U'\n');
    AddParagraph(font, rest.substr(0, newline), size, wrapWidth, lines);
    if (newline == std::u32string_view::npos) break;
    rest.remove_prefix(newline + 1);
  }
  return lines;
}

Vec2 TextLayout::Measure(const Font& font, std::string_view text, float size, float wrapWidth) {
  std::vector<TextLine> lines = Lines(font, text, size, wrapWidth);
  float width = 0;
  for (const TextLine& line : lines) width = std::max(width, line.width);
  return {width, static_cast<float>(lines.size()) * font.LineHeight(size)};
}

}  // namespace Platform
