#include "core/GameRegistry.h"

#include "character/CharacterTypes.h"
#include "character/FollowerTypes.h"
#include "core/AudioManager.h"
#include "core/BusSystem.h"
#include "core/Coin.h"
#include "core/Collectible.h"
#include "core/Currency.h"
#include "core/CurrencyManager.h"
#include "core/GameManager.h"
#include "core/GameTypeNames.h"
#include "core/IAnalytics.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "core/LoadAsyncScene.h"
#include "core/LocalNotificationManager.h"
#include "core/RemoteConfig.h"
#include "core/SettingsManager.h"
#include "publisher/HintAndAdTypes.h"
#include "publisher/IsAdVideoImage.h"
#include "publisher/IsAdVidieoManager.h"
#include "publisher/ShellTypes.h"
#include "screens/ScreenTypes.h"
#include "shop/ShopManager.h"
#include "shop/ShopTypes.h"

namespace GlamDash {

namespace {

void ReflectBus(Platform::ClassBuilder<BusSystem>& c) {
  c.StaticOp("CallItemCollect", &BusSystem::CallItemCollect)
      .StaticOp("CallLevelDone", &BusSystem::CallLevelDone)
      .StaticOp("CallNewLevelLoad", &BusSystem::CallNewLevelLoad)
      .StaticOp("CallGuySpawn", &BusSystem::CallGuySpawn)
      .StaticOp("CallTutorialDone", &BusSystem::CallTutorialDone)
      .StaticOp("CallNewLevelStart", &BusSystem::CallNewLevelStart)
      .StaticOp("CallMagnetActivate", &BusSystem::CallMagnetActivate)
      .StaticOp("CallMagnetDeactivate", &BusSystem::CallMagnetDeactivate)
      .StaticOp("CallSoundPlay", &BusSystem::CallSoundPlay)
      .StaticOp("CallSoundStop", &BusSystem::CallSoundStop)
      .StaticOp("CallUpdateCoins", &BusSystem::CallUpdateCoins)
      .StaticOp("CallUpdateCurrency", &BusSystem::CallUpdateCurrency)
      .StaticOp("CallChestOpen", &BusSystem::CallChestOpen)
      .StaticOp("CallShopClose", &BusSystem::CallShopClose)
      .StaticOp("CallShopOpen", &BusSystem::CallShopOpen)
      .StaticOp("CallChestSkinWin", &BusSystem::CallChestSkinWin)
      .StaticOp("CallInterstitialClose", &BusSystem::CallInterstitialClose)
      .StaticOp("CallRewardedAvailable", &BusSystem::CallRewardedAvailable)
      .StaticOp("CallRewardedEndgame", &BusSystem::CallRewardedEndgame)
      .StaticOp("CallRewardedShop", &BusSystem::CallRewardedShop)
      .StaticOp("CallRewardedChest", &BusSystem::CallRewardedChest)
      .StaticOp("CallRewardedShopItem", &BusSystem::CallRewardedShopItem)
      .StaticOp("CallRemoveAds", &BusSystem::CallRemoveAds)
      .StaticOp("CallRestoreAds", &BusSystem::CallRestoreAds)
      .StaticOp("CallShopEquip", &BusSystem::CallShopEquip)
      .StaticOp("CallShopIAPComplete", &BusSystem::CallShopIAPComplete)
      .StaticOp("CallShopIAPRequest", &BusSystem::CallShopIAPRequest)
      .StaticOp("CallShopBuyNoAds", &BusSystem::CallShopBuyNoAds);
}

}  // namespace

void RegisterGameTypes(Platform::TypeRegistry& registry) {
  registry.RegisterStatic<BusSystem>("GlamDash.BusSystem", ReflectBus);
  registry.RegisterComponent<GameManager>("GlamDash.GameManager");
  registry.RegisterComponent<LevelManager>("GlamDash.LevelManager");
  registry.RegisterComponent<NoAnalytics>("GlamDash.NoAnalytics");
  registry.RegisterComponent<LocalNotificationManager>("GlamDash.LocalNotificationManager");
  registry.RegisterComponent<Level>("Level");
  registry.RegisterComponent<LoadAsyncScene>("LoadAsyncScene");
  registry.RegisterComponent<CurrencyManager>("CurrencyManager");
  registry.RegisterComponent<Currency>("Currency");
  registry.RegisterComponent<RemoteConfig>("RemoteConfig");
  registry.RegisterComponent<AudioManager>("GlamDash.AudioManager");
  registry.RegisterComponent<SettingsManager>("GlamDash.SettingsManager");
  registry.RegisterComponent<Collectible>("GlamDash.Collectible");
  registry.RegisterComponent<Coin>("GlamDash.Coin");
  registry.RegisterComponent<ShopManager>("GlamDash.ShopManager");
  RegisterShopTypes(registry);
  QXTOOL::RegisterShellTypes(registry);
  registry.RegisterComponent<IsAdVidieoManager>("IsAdVidieoManager");
  registry.RegisterComponent<IsAdVideoImage>("IsAdVideoImage");
  RegisterHintAndAdTypes(registry);
  RegisterCharacterTypes(registry);
  RegisterFollowerAndSkinTypes(registry);
  RegisterScreenTypes(registry);
}

}  // namespace GlamDash
