#pragma once

#include <string>

#include "platform/reflection/TypeRegistry.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Platform {
class Image;
}

namespace GlamDash {

// The icon of one shop tab: lit while its page shows.
class TabIconSwap : public Platform::Component {
 public:
  std::string onSprite;
  std::string offSprite;
  Platform::Ref<Platform::Image> tabImage;

  void ToggleTabImages(bool isOn);

  static void Reflect(Platform::ClassBuilder<TabIconSwap>& c);
};

}  // namespace GlamDash
