#pragma once

#include "platform/reflection/TypeRegistry.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Platform {
class Button;
}

namespace QXTOOL {

// One entry of the gift-code panel; a click only names it in the log.
class CdKeyItem : public Platform::Component {
 public:
  Platform::Ref<Platform::Button> ButItem;

  static void Reflect(Platform::ClassBuilder<CdKeyItem>& c);

 protected:
  void OnFirstFrame() override;

 private:
  void Clicked();
};

}  // namespace QXTOOL
