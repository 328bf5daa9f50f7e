#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/TypeRegistry.h"

namespace Platform {

// A text label (UTF-8). Drawing is the backend's business.
class Text : public Component {
 public:
  std::string text;
  int fontSize = 24;

  static void Reflect(ClassBuilder<Text>& c) { c.Field("text", &Text::text).Field("fontSize", &Text::fontSize); }
};

}  // namespace Platform
