/*
 * Holds what a label shows and works out from it the lines to draw, the preferred size and the
 * best-fit size, all through TextLayout. Setters that affect sizing go through SetLayoutField, and
 * registry writes end in FieldsWritten, so the layout hears of both. Layout calls MeasureLayout,
 * which works at fontSize, while drawing calls Lines, which works at FittedFontSize. Each of these
 * two paths keeps its last result beside the inputs it came from and compares them on the next
 * call, so no setter has to reset a cache.
 */
#include "platform/ui/Text.h"

#include <algorithm>

#include "platform/scene/Engine.h"
#include "platform/ui/Font.h"
#include "platform/ui/LayoutField.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Resources.h"

namespace Platform {

void Text::Reflect(ClassBuilder<Text>& c) {
  c.Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("font", &Text::font)
      .Field("alignment", &Text::alignment)
      .Field("color", &Text::color)
      .Field("horizontalOverflow", &Text::horizontalOverflow)
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("resizeTextForBestFit", &Text::resizeTextForBestFit)
      .Field("resizeTextMinSize", &Text::resizeTextMinSize)
      .Field("resizeTextMaxSize", &Text::resizeTextMaxSize)
      .Property<int>("fittedFontSize", [](Text& t) { return t.FittedFontSize(); })
      .Property<float>("preferredWidth", [](Text& t) { return t.PreferredWidth(); })
      .Property<float>("preferredHeight", [](Text& t) { return t.PreferredHeight(); });
}

void Text::SetText(std::string value) { SetLayoutField(*this, text, std::move(value)); }

void Text::SetFontSize(int value) { SetLayoutField(*this, fontSize, value); }

void Text::SetFont(std::string name) { SetLayoutField(*this, font, std::move(name)); }

void Text::SetHorizontalOverflow(WrapMode value) { SetLayoutField(*this, horizontalOverflow, value); }

void Text::SetLineSpacing(float value) { SetLayoutField(*this, lineSpacing, value); }

// The layout is not told, because best fit changes only the drawn size and MeasureLayout does not
// read these fields. FittedFontSize compares the limits on its next call and fits again if they
// differ.
void Text::SetBestFit(bool on, int minSize, int maxSize) {
  resizeTextForBestFit = on;
  resizeTextMinSize = minSize;
  resizeTextMaxSize = maxSize;
}

void Text::FieldsWritten() { TellLayoutChanged(*this); }
void Text::OnEnable() { TellLayoutShownOrHidden(*this); }
void Text::OnDisable() { TellLayoutShownOrHidden(*this); }

const Font& Text::GetFont() const { return Resources::Of(GetEngine()).LoadFont(font); }

float Text::WrapWidth() const {
  // A width of 0 tells TextLayout not to wrap.
  if (horizontalOverflow == WrapMode::Overflow) return 0;
  const RectNode* rect = GetComponent<RectNode>();
  // A zero-width rectangle would put every character on its own line.
  if (rect == nullptr || rect->Size().x <= 0) return 0;
  return rect->Size().x;
}

// Measured with wrap width 0, so the result does not depend on the rectangle's present width,
// which the layout may itself set from this value.
float Text::PreferredWidth() const { return TextLayout::Measure(GetFont(), text, static_cast<float>(fontSize), 0).x; }

// Wraps at the width the rectangle has now, so the horizontal layout must be applied first. Three
// lines of height 30 with a lineSpacing of 1.5 give 135; empty text has no lines and gives 0.
float Text::PreferredHeight() const {
  auto lines = TextLayout::Lines(GetFont(), text, static_cast<float>(fontSize), WrapWidth());
  return static_cast<float>(lines.size()) * GetFont().LineHeight(static_cast<float>(fontSize)) * lineSpacing;
}

std::vector<TextLine> Text::Lines() const {
  return TextLayout::Lines(GetFont(), text, static_cast<float>(FittedFontSize()), WrapWidth());
}

bool Text::FitsAt(const Font& face, int size, float width, float height) const {
  Vec2 measured = TextLayout::Measure(face, text, static_cast<float>(size), WrapWidth());
  // Rounding in the layout must not cost a size.
  constexpr float kSlack = 0.01f;
  return measured.x <= width + kSlack && measured.y * lineSpacing <= height + kSlack;
}

int Text::FittedFontSize() const {
  if (!resizeTextForBestFit) return fontSize;
  // Keeps 1 <= low <= high for whatever limits were set: a minimum of 40 with a maximum of 10
  // gives 10 and 10, and two zeros give 1 and 1.
  int low = std::max(1, std::min(resizeTextMinSize, resizeTextMaxSize));
  int high = std::max(low, resizeTextMaxSize);
  const RectNode* rect = GetComponent<RectNode>();
  Vec2 box = rect != nullptr ? rect->Size() : Vec2{};
  // Not laid out yet: nothing to fit into.
  if (box.x <= 0 || box.y <= 0) return high;
  bool wrap = horizontalOverflow == WrapMode::Wrap;
  bool same = fitted.valid && fitted.text == text && fitted.font == font && fitted.minSize == low &&
              fitted.maxSize == high && fitted.box == box && fitted.wrap == wrap && fitted.lineSpacing == lineSpacing;
  if (same) return fitted.size;
  const Font& face = GetFont();
  // Stepping down from the top makes the first size that fits the largest one. The size low is
  // returned untested, as there is nothing smaller to try. Limits of 10 and 40 can cost 30 full
  // layouts, hence the kept result.
  int size = high;
  while (size > low && !FitsAt(face, size, box.x, box.y)) --size;
  fitted = {text, font, low, high, box, wrap, lineSpacing, size, true};
  return size;
}

LayoutSizes Text::MeasureLayout(int axis) {
  float wrap = WrapWidth();
  bool same = measured.valid && measured.text == text && measured.font == font && measured.fontSize == fontSize &&
              measured.wrapWidth == wrap && measured.lineSpacing == lineSpacing;
  // When the horizontal pass changes the width of a wrapping label, the vertical call sees another
  // wrap width and measures again; otherwise both axes share one measure.
  if (!same) measured = {text, font, fontSize, wrap, lineSpacing, PreferredWidth(), PreferredHeight(), true};
  LayoutSizes sizes;
  sizes.preferred = axis == 0 ? measured.width : measured.height;
  return sizes;
}

}  // namespace Platform
