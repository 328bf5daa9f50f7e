#pragma once

#include <string>
#include <vector>

#include "core/GameTypes.h"
#include "platform/math/Math.h"
#include "platform/reflection/TypeRegistry.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Sequence.h"

namespace Platform {
class Image;
class Text;
}  // namespace Platform

class ChestDataSO;

namespace GlamDash {

// Drives the game's own screens: the start screen with the level number and
// the shield offer, the in-level counters and key icons with the pickups
// flying to them, the win and lose screens with the end-of-level reward,
// and the chest room. It reacts to the bus and to the screens' buttons,
// which the scene binds to its public operations.
class UIManager : public Platform::Component {
 public:
  Platform::ObjectRef character;
  Platform::ObjectRef coinContainer;
  Platform::ObjectRef coinSpawnOrigin;
  Platform::Ref<Platform::Text> coinsText;
  Platform::Ref<Platform::Text> diamondsText;
  // A user-interface image with a Coin, cloned for coins and pickup sprites.
  Platform::ObjectRef coinToSpawn;
  Platform::ObjectRef continueButton;
  Platform::ObjectRef endScreenLose;
  Platform::ObjectRef endScreenWin;
  Platform::Ref<Platform::Text> levelText;
  Platform::ObjectRef mainMenuPanel;
  Platform::ObjectRef startButton;
  Platform::ObjectRef shieldBuyPanel;
  Platform::Ref<Platform::Text> shieldCostText;
  int maxSheilds = 3;
  int shieldCost = 30;
  int currentShields = 0;
  Platform::ObjectRef chestPanel;
  std::vector<Platform::ObjectRef> chestItemsList;
  Platform::ObjectRef moreKeysButton;
  Platform::ObjectRef continueChestButton;
  std::vector<Platform::ObjectRef> chestKeyList;
  Platform::Ref<Platform::Image> bestRewardImage;
  Platform::Ref<ChestDataSO> chestData;
  Platform::ObjectRef chestBestPanel;
  Platform::Ref<Platform::Image> chestBestImage;
  int chestsOpened = 0;
  Platform::ObjectRef keysHolder;
  // One in-level icon per key held; at least three.
  std::vector<Platform::ObjectRef> activeKeys;
  bool chestPanelIsClosing = false;
  bool ChestActive = false;

  // Start screen.
  void StartLevel();
  void BuyNewShield();
  void SetYuans(bool value);
  void SetHT(bool value);
  void ButUserAgreement();
  void ButPrivacyPolicy();

  // Level end: the plain claim (an interstitial position, or empty) and
  // the claim tripled by the "double_tavo" video.
  void LevelEndContinue(const std::string& value);
  void LevelEndContinueAds();

  // Chest room.
  void OpenChestPanel();
  void CloseChestPanel();

  // Bus handlers.
  void HandleLevelDone(bool isWin);
  void HandleUpdateCurrency();
  void HandleNewLevelLoad();
  void HandleNewLevelStart();
  void HandleRewardedEndgame(int multiplier);
  void HandleRewardedChest();
  void HandleNewCurrency(CurrencyType costType, float amount);
  void HandleChestOpen();
  void HandleChestBest();
  void CloseShop();
  void OpenShop();

  // Flying pictures: a level-end coin from a screen point to the cash
  // counter; a diamond or key from the heroine to a screen point.
  void SpawnCoin(Platform::Vec3 pos);
  void SpawnCollectibleSprite(CurrencyType costType, Platform::Vec3 target);
  void KeyCollectEffect();
  void DiamondCollectEffect();

  static void Reflect(Platform::ClassBuilder<UIManager>& c);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnFirstFrame() override;

 private:
  Platform::Sequence DelayContinueButton();
  Platform::Sequence TeaseChests();
  Platform::Sequence GetChestsActive();

  // The reward credited, coins flown, end screens left for the next start
  // screen; the steps both claims share.
  void ClaimAndLeave(int cash, int coins);
  void OpenChestRoomIfKeys();
  void ShowShopTutorialOnSecondLevel();
  void ShowLevelNumber();
  void SetShieldPrice();
  Platform::SceneObject* CloneCoin();
  template <class F>
  void ForEachChest(F each);

  static void SetShown(const Platform::ObjectRef& object, bool shown);
  static bool IsShown(const Platform::ObjectRef& object);
  static Platform::Vec3 PositionOf(const Platform::ObjectRef& object);
};

}  // namespace GlamDash
