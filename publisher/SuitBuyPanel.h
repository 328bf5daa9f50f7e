#pragma once

#include "platform/reflection/TypeRegistry.h"
#include "platform/scene/Ref.h"
#include "publisher/UIBase.h"

namespace Platform {
class Button;
class Image;
}  // namespace Platform

namespace QXTOOL {

// The suit offer: the shop's offered skin, unlocked by the rewarded video
// "mission_tavo". The first showing on an installation gives the offered
// skin away ("MAONV" remembers it). The close button comes 3 s of real time
// after the offer, so the player sees it first.
class SuitBuyPanel : public UIBase {
 public:
  static constexpr const char* kGiftPref = "MAONV";
  static constexpr float kRevealSeconds = 0.5f;
  static constexpr float kCloseDelaySeconds = 3;

  Platform::Ref<Platform::Button> UnlockBtn;
  Platform::Ref<Platform::Image> Head;
  Platform::Ref<Platform::Button> CloseBtn;
  // The shop manager and its offered item (a GlamDash.ShopItem).
  Platform::Ref<Platform::Component> _shopManager;
  Platform::Ref<Platform::Component> ShopItem;

  void Show() override;

  static void Reflect(Platform::ClassBuilder<SuitBuyPanel>& c);

 protected:
  bool WantsNativeAd() const override { return false; }
  void OnFirstFrame() override;

 private:
  Platform::Component* ShopManager();
  // The shop's offered Skin item, or null.
  Platform::Component* OfferedSkin();
  // Owns the item, refreshes the shop's random skin button, wears it.
  void Grant(Platform::Component& item);
  Platform::Sequence Reveal();
  void Unlock();
  void Unlocked(bool success);
  void Close();

  Platform::SequenceHandle reveal;
};

}  // namespace QXTOOL
