#pragma once

#include <string>

#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/TypeRegistry.h"

namespace Platform {

// A picture on screen: a sprite by name, tinted by a colour with alpha.
class Image : public Component {
 public:
  std::string sprite;
  Color color;

  static void Reflect(ClassBuilder<Image>& c) { c.Field("sprite", &Image::sprite).Field("color", &Image::color); }
};

}  // namespace Platform
