#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/math/Color.h"
#include "platform/scene/Component.h"
#include "platform/reflection/TypeRegistry.h"
#include "platform/ui/LayoutSource.h"

namespace Platform {

struct Sprite;

// Simple draws the sprite stretched over the rectangle; Sliced keeps its
// borders and stretches the middle (a nine-patch frame).
enum class ImageType { Simple, Sliced };

template <>
struct EnumNames<ImageType> {
  static constexpr std::array<std::string_view, 2> names = {"Simple", "Sliced"};
};

// A picture on screen: a sprite by name (none: a plain rectangle), tinted by
// a colour with alpha. A sprite that is not among the resources is drawn as
// a placeholder and logged once.
class Image : public Component, public LayoutSource {
 public:
  // Only the drawing: the layout does not ask for it.
  Color color;
  // Off for a picture drawn over something the player should tap through
  // (a pointing hand).
  bool raycastTarget = true;

  // The sprite's name; empty for a plain rectangle.
  const std::string& SpriteName() const { return sprite; }
  // Null when the image has no sprite.
  const Sprite* GetSprite() const;
  void SetSprite(const std::string& name);
  ImageType Type() const { return type; }
  void SetType(ImageType value);
  // The rectangle takes the sprite's size.
  void SetNativeSize();

  // A simple image prefers its sprite's size; a sliced one asks only room
  // for its borders.
  LayoutSizes MeasureLayout(int axis) override;

  static void Reflect(ClassBuilder<Image>& c);
  // After a write through the registry (data files, automation).
  void FieldsWritten();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::string sprite;
  ImageType type = ImageType::Simple;
};

}  // namespace Platform
