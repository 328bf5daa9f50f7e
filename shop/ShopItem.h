#pragma once

#include <string>

#include "core/GameTypes.h"
#include "platform/reflection/TypeRegistry.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/UiEvent.h"
#include "shop/ShopItemData.h"

namespace Platform {
class Button;
class Image;
class Text;
}  // namespace Platform

namespace GlamDash {

// One entry of the shop: what it sells, its price, whether the player owns
// it, and its tap: buy while locked, wear once owned. Ownership is the key
// "Type|ID" ("ok"); videos watched toward a video price are "Type|ID|Ads".
class ShopItem : public Platform::Component {
 public:
  static constexpr const char* kOwnedText = "已获得";
  static constexpr const char* kOfferText = "超模套装解锁";

  ShopItemData data;
  CollectibleType itemType = CollectibleType::Hair;
  int id = 0;
  CurrencyType costType = CurrencyType::SC;
  float cost = 0;
  bool isFree = false;
  bool randomUnlock = false;
  Platform::Ref<Platform::Text> costText;
  Platform::ObjectRef priceParent;
  Platform::ObjectRef selectedBorder;
  Platform::Ref<Platform::Image> mainImage;
  std::string unlockedSprite;
  std::string lockedSprite;
  std::string iAPString;
  Platform::Ref<Platform::Button> buttonComponent;
  int adsWatchedAlready = 0;

  bool isUnlocked() const { return unlocked; }

  // Builds data, reads ownership and wires the select tap.
  void Init();
  // Grants the item (whatever paid for it), wears it and reports it. Takes
  // no currency: callers pay first.
  void CompleteBuy();
  // Wears the item if owned; state is true only right after CompleteBuy.
  void SelectItem(bool state);
  void DeselectItem();
  // Takes the item away again (a paid offer taken back).
  void RestorePurchase();
  // A store's completed product: grants the item whose iAPString it names.
  void CompleteIAP(const std::string& productName);

  std::string OwnershipKey() const;
  std::string VideoKey() const;

  static void Reflect(Platform::ClassBuilder<ShopItem>& c);

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void UpdateAvailability();
  void TryBuy();
  void SuccessWatchRV();
  void HandleOwnedTap();
  void HandleVideo(bool success);
  void PayAndGrant();
  void ShowWatched();
  void ShowOwnedLabel();
  void AddSelectHandler();
  void AddBuyHandler();
  void RemoveBuyHandler();
  Platform::Button* OwnButton();
  Platform::SceneObject* CostIcon() const;

  bool unlocked = false;
  Platform::UiEvent<>::ListenerId selectHandler = 0;
  Platform::UiEvent<>::ListenerId buyHandler = 0;
  Platform::UiEvent<>::ListenerId ownedHandler = 0;
};

}  // namespace GlamDash
