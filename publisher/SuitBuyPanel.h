#pragma once

#include "platform/reflection/TypeRegistry.h"
#include "platform/scene/Ref.h"
#include "publisher/UIBase.h"

namespace Platform {
class Button;
class Image;
}  // namespace Platform

namespace GlamDash {
class ShopItem;
class ShopManager;
}  // namespace GlamDash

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
  Platform::Ref<GlamDash::ShopManager> _shopManager;
  // The skin on offer, or none.
  Platform::Ref<GlamDash::ShopItem> ShopItem;

  void Show() override;

  static void Reflect(Platform::ClassBuilder<SuitBuyPanel>& c);

 protected:
  bool WantsNativeAd() const override { return false; }
  void OnFirstFrame() override;

 private:
  // The one set in the scene, else the scene's; null (logged) when none.
  GlamDash::ShopManager* ShopManager();
  GlamDash::ShopItem* OfferedSkin();
  // Owns the item, refreshes the shop's random skin button, wears it.
  void Grant(GlamDash::ShopItem& item);
  Platform::Sequence Reveal();
  void Unlock();
  void Unlocked(bool success);
  void Close();

  Platform::SequenceHandle reveal;
};

}  // namespace QXTOOL
