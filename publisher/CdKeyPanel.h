#pragma once

#include "platform/reflection/TypeRegistry.h"
#include "platform/scene/Ref.h"
#include "publisher/UIBase.h"

namespace Platform {
class Button;
}

namespace QXTOOL {

// The gift-code panel, opened from the main menu. No code format or reward
// exists, so both exchange buttons are inert; it carries no native ad.
class CdKeyPanel : public UIBase {
 public:
  Platform::Ref<Platform::Button> ButClose;
  Platform::Ref<Platform::Button> FreeExchange;
  Platform::Ref<Platform::Button> ButExchange;

  static void Reflect(Platform::ClassBuilder<CdKeyPanel>& c);

 protected:
  bool WantsNativeAd() const override { return false; }
  void OnFirstFrame() override;

 private:
  void Close() { Hide(); }
  void Exchange() {}
};

}  // namespace QXTOOL
