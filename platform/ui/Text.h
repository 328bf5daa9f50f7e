#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/scene/Component.h"
#include "platform/reflection/TypeRegistry.h"
#include "platform/ui/LayoutSource.h"
#include "platform/ui/TextAnchor.h"
#include "platform/ui/TextLayout.h"

namespace Platform {

class Font;

enum class WrapMode { Wrap, Overflow };

template <>
struct EnumNames<WrapMode> {
  static constexpr std::array<std::string_view, 2> names = {"Wrap", "Overflow"};
};

// A text label (UTF-8, Chinese included) in the rectangle of its object: a
// font by name, a size in reference pixels per em, an alignment and a
// colour. It wraps at its rectangle's width unless told to overflow. Its
// preferred size (one line per paragraph, widest line; the wrapped height)
// drives fitters and layout groups. With best fit it is drawn at the
// largest size between its minimum and maximum at which it fits its
// rectangle (the minimum when none does); the preferred size is still
// measured at its own font size.
class Text : public Component, public LayoutSource {
 public:
  // Alignment and colour only change the drawing, not the layout.
  TextAnchor alignment = TextAnchor::UpperLeft;
  Color color{0.196f, 0.196f, 0.196f, 1};

  // What sizes the label goes through setters that tell the layout.
  const std::string& GetText() const { return text; }
  void SetText(std::string value);
  int FontSize() const { return fontSize; }
  void SetFontSize(int value);
  const std::string& FontName() const { return font; }
  void SetFont(std::string name);
  WrapMode HorizontalOverflow() const { return horizontalOverflow; }
  void SetHorizontalOverflow(WrapMode value);
  float LineSpacing() const { return lineSpacing; }
  void SetLineSpacing(float value);
  bool ResizeTextForBestFit() const { return resizeTextForBestFit; }
  void SetBestFit(bool on, int minSize, int maxSize);
  // The size the label is drawn at.
  int FittedFontSize() const;

  const Font& GetFont() const;
  float PreferredWidth() const;
  // Wrapped at the rectangle's width, when wrapping.
  float PreferredHeight() const;
  // What a backend draws, line by line, at the fitted size.
  std::vector<TextLine> Lines() const;

  LayoutSizes MeasureLayout(int axis) override;

  static void Reflect(ClassBuilder<Text>& c);
  // After a write through the registry (data files, automation).
  void FieldsWritten();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  float WrapWidth() const;

  std::string text;
  int fontSize = 24;
  std::string font = "Arial.ttf";
  WrapMode horizontalOverflow = WrapMode::Wrap;
  float lineSpacing = 1;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;

  bool FitsAt(const Font& font, int size, float width, float height) const;

  // The last fit, asked for by every drawn frame: kept while nothing it
  // depends on changes.
  struct Fitted {
    std::string text;
    std::string font;
    int minSize = 0;
    int maxSize = 0;
    Vec2 box;
    bool wrap = false;
    float lineSpacing = 0;
    int size = 0;
    bool valid = false;
  };
  mutable Fitted fitted;

  // The last measure for the layout pass, which asks every frame: kept
  // while nothing it depends on changes.
  struct Measured {
    std::string text;
    std::string font;
    int fontSize = 0;
    float wrapWidth = 0;
    float lineSpacing = 0;
    float width = 0;
    float height = 0;
    bool valid = false;
  };
  Measured measured;
};

}  // namespace Platform
