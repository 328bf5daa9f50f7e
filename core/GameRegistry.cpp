#include "core/GameRegistry.h"

#include "core/BusSystem.h"
#include "core/GameManager.h"
#include "core/GameTypeNames.h"
#include "core/IAnalytics.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "core/LoadAsyncScene.h"
#include "core/LocalNotificationManager.h"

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
}

}  // namespace GlamDash
