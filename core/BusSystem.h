#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "core/GameTypes.h"
#include "platform/events/EventList.h"

namespace GlamDash {

// One payload value as the automation interface sees it. Strings are views
// of the raised payload: copy them if they must outlive OnRaise.
using RaiseArg =
    std::variant<bool, int, float, std::string_view, CollectibleData, CollectibleType, CurrencyType, SoundEffects>;

// Told of every raise, with or without subscribers, before its handlers run.
struct RaiseObserver {
  virtual ~RaiseObserver() = default;
  virtual void OnRaise(std::string_view eventName, std::span<const RaiseArg> args) = 0;
};

// The game's event hub. Components subscribe in OnEnable through their
// subscriptions, which end by themselves when the component is disabled:
//   subscriptions.Add(BusSystem::OnLevelDone, this, &GameManager::HandleLevelDone);
// Subscribe and Unsubscribe on a list stay for code that pairs them itself.
// Raise through the Call methods, not the lists, so the observer sees it.
class BusSystem {
 public:
  BusSystem() = delete;

  static Platform::EventList<const CollectibleData&> OnItemCollect;
  static Platform::EventList<bool> OnLevelDone;  // true when won
  static Platform::EventList<> OnNewLevelLoad;
  static Platform::EventList<> OnGuySpawn;
  static Platform::EventList<> OnTutorialDone;
  static Platform::EventList<> OnNewLevelStart;
  static Platform::EventList<> OnMagnetActivate;
  static Platform::EventList<> OnMagnetDeactivate;
  static Platform::EventList<SoundEffects> OnSoundPlay;
  static Platform::EventList<> OnSoundStop;
  static Platform::EventList<> OnUpdateCoins;
  static Platform::EventList<CurrencyType, float> OnUpdateCurrency;
  static Platform::EventList<> OnChestOpen;
  static Platform::EventList<> OnShopClose;
  static Platform::EventList<> OnShopOpen;
  static Platform::EventList<> OnChestSkinWin;
  static Platform::EventList<> OnInterstitialClose;
  static Platform::EventList<> OnRewardedAvailable;
  static Platform::EventList<int> OnRewardedEndgame;  // multiplier
  static Platform::EventList<int> OnRewardedShop;     // value
  static Platform::EventList<> OnRewardedChest;
  static Platform::EventList<> OnRewardedShopItem;
  static Platform::EventList<> OnRemoveAds;
  static Platform::EventList<> OnRestoreAds;
  static Platform::EventList<CollectibleType, int> OnShopEquip;
  static Platform::EventList<const std::string&> OnShopIAPComplete;
  static Platform::EventList<const std::string&> OnShopIAPRequest;
  static Platform::EventList<> OnShopBuyNoAds;

  static void CallItemCollect(const CollectibleData& item);
  static void CallLevelDone(bool status);
  static void CallNewLevelLoad();
  static void CallGuySpawn();
  static void CallTutorialDone();
  static void CallNewLevelStart();
  static void CallMagnetActivate();
  static void CallMagnetDeactivate();
  static void CallSoundPlay(SoundEffects eff);
  static void CallSoundStop();
  static void CallUpdateCoins();
  static void CallUpdateCurrency(CurrencyType costType, float value);
  static void CallChestOpen();
  static void CallShopClose();
  static void CallShopOpen();
  static void CallChestSkinWin();
  static void CallInterstitialClose();
  static void CallRewardedAvailable();
  static void CallRewardedEndgame(int multiplier);
  static void CallRewardedShop(int value);
  static void CallRewardedChest();
  static void CallRewardedShopItem();
  static void CallRemoveAds();
  static void CallRestoreAds();
  static void CallShopEquip(CollectibleType itemType, int ID);
  static void CallShopIAPComplete(const std::string& productName);
  static void CallShopIAPRequest(const std::string& productName);
  static void CallShopBuyNoAds();

  // For tests and engine restarts; the observer stays.
  static void ClearAll();
  // Null to stop observing. Not owned.
  static void SetRaiseObserver(RaiseObserver* observer);

 private:
  template <class... Args, class... Values>
  static void Raise(Platform::EventList<Args...>& list, const Values&... values);

  static RaiseObserver* raiseObserver;
};

}  // namespace GlamDash
