#pragma once

#include <string>
#include <vector>

#include "core/GameTypes.h"
#include "platform/math/Math.h"
#include "platform/reflection/TypeRegistry.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Platform {
class Image;
class ScrollView;
class Text;
}  // namespace Platform

class ChestDataSO;

namespace QXTOOL {
class SpecialOffers;
}

namespace GlamDash {

class ShopItem;
class TabIconSwap;

// The shop screen's one controller: the catalogue, the worn outfit (one item
// ID per type, saved after every change and read by the characters when
// they are enabled), the tabs, the preview character, random unlocks, the
// chests' rare skin, the shop's two videos, the badges and the tutorial.
class ShopManager : public Platform::Component {
 public:
  Platform::ObjectRef shopHolder;
  std::vector<Platform::Ref<TabIconSwap>> tabList;
  Platform::ObjectRef shopNotification;
  Platform::ObjectRef shopNewNotification;
  // The whole catalogue in display order; left empty, the shop screen's
  // entries in screen order.
  std::vector<Platform::Ref<ShopItem>> shopItems;
  std::vector<Platform::ObjectRef> shopPages;
  Platform::ObjectRef unlockRandomButton;
  Platform::ObjectRef FreeButton;
  Platform::Ref<Platform::Text> unlockRandomButtonText;
  Platform::Ref<Platform::Image> unlockRandomButtonImage;
  Platform::Ref<ChestDataSO> chestData;
  // The special-offers screen, shown for a paid-offer item.
  Platform::Ref<QXTOOL::SpecialOffers> spcialOffers;
  Platform::ObjectRef shopCharacter;
  // Bodies by Skin ID; 0 is the body that wears outfit pieces.
  std::vector<Platform::ObjectRef> shopCharactersSkins;
  Platform::Vec3 shopCharacterDefaultPosition{2.03f, 7.88f, -7.92f};
  Platform::Vec3 shopCharacterHairPosition{-2.07f, 4.73f, 6.5f};
  Platform::Vec3 shopCharacterDressPosition{-2.25f, 5.5f, 7.16f};
  Platform::Vec3 shopCharacterShoesPosition{-2.43f, 9.58f, 7.97f};
  Platform::Vec3 shopCharacterLegsPosition{-1.15f, 8, 3.8f};
  Platform::Vec3 shopCharacterAccessoryPosition{-0.09f, 6.26f, -0.21f};
  Platform::Vec3 shopCharacterSkinColorPosition{-2, 4.6f, 6.5f};
  Platform::Vec3 shopCharacterEyesPosition{-2.75f, 4.17f, 9};
  float shopCharactrerTransitionDuration = 0.5f;
  // The chests' chosen rare skin (Skin ID - 1); -1 while none is chosen.
  int foundPatternIndex = -1;
  // Entry i is the worn item ID of the CollectibleType numbered i; ID 0 is
  // the type's default item. At least one entry per type once loaded.
  std::vector<int> currentEquipedItems;
  int specialCost = 100;
  int boysCost = 300;
  bool isInitializing = false;
  int _totalCost = 0;

  // The live shop manager, found in the loaded scenes or made on demand.
  static ShopManager* Instance();

  void OpenShop();
  void CloseShop();
  void OpenTab(int index);
  void UpdateRandomUnlockButton(CollectibleType type);
  void RequestAdChest();
  void RequestAdReward();
  int GetAvailableRareSkinIndex();
  void UnlockRandomRareSkin();
  // The first locked item of the type, preferring ID 5; null when all are owned.
  Platform::Ref<ShopItem> GetShopItem(CollectibleType type) const;
  void BuyIAPBundle(int index);
  void RemoveIAPItems();
  void UpdateIsUnloocked();
  // Shows the special-offers screen (a paid-offer item's tap).
  void ShowSpecialOffers();

  // Appends the saved outfit, padded with 0s to one entry per type.
  void DeserializeEquiped();
  // Stores every entry, "|"-joined, and flushes.
  void SerializeEquiped();

  static void Reflect(Platform::ClassBuilder<ShopManager>& c);

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnFirstFrame() override;

 private:
  void AppendSaved(const std::string& saved);
  void GatherCatalogue();
  void WearDefaultsForUnknownEntries();
  void UnlockRandomItem(CollectibleType type);
  void TapRandomUnlock(CollectibleType type);
  void HandleRewardedShop(int rewardAmount);
  void HandleNotificationUpdate();
  void HandleShopEquip(CollectibleType itemType, int ID);
  void UpdateItems();
  void FinishTutorial();

  ShopItem* FindItem(CollectibleType type, int itemId) const;
  std::vector<int> LockedIds(CollectibleType type) const;
  void MovePreview(const Platform::Vec3& position);
  void ShowBody(int skinId);
  void PlayPreviewIdle();
  void PointTutorialAtHair();
  Platform::ScrollView* ScrollArea() const;

  inline static Platform::Ref<ShopManager> cached;
};

}  // namespace GlamDash
