#include "core/BusSystem.h"

#include <array>
#include <utility>

namespace GlamDash {

// constinit: components built during static initialisation may subscribe
// before this file's turn comes.
constinit Platform::EventList<const CollectibleData&> BusSystem::OnItemCollect{"OnItemCollect"};
constinit Platform::EventList<bool> BusSystem::OnLevelDone{"OnLevelDone"};
constinit Platform::EventList<> BusSystem::OnNewLevelLoad{"OnNewLevelLoad"};
constinit Platform::EventList<> BusSystem::OnGuySpawn{"OnGuySpawn"};
constinit Platform::EventList<> BusSystem::OnTutorialDone{"OnTutorialDone"};
constinit Platform::EventList<> BusSystem::OnNewLevelStart{"OnNewLevelStart"};
constinit Platform::EventList<> BusSystem::OnMagnetActivate{"OnMagnetActivate"};
constinit Platform::EventList<> BusSystem::OnMagnetDeactivate{"OnMagnetDeactivate"};
constinit Platform::EventList<SoundEffects> BusSystem::OnSoundPlay{"OnSoundPlay"};
constinit Platform::EventList<> BusSystem::OnSoundStop{"OnSoundStop"};
constinit Platform::EventList<> BusSystem::OnUpdateCoins{"OnUpdateCoins"};
constinit Platform::EventList<CurrencyType, float> BusSystem::OnUpdateCurrency{"OnUpdateCurrency"};
constinit Platform::EventList<> BusSystem::OnChestOpen{"OnChestOpen"};
constinit Platform::EventList<> BusSystem::OnShopClose{"OnShopClose"};
constinit Platform::EventList<> BusSystem::OnShopOpen{"OnShopOpen"};
constinit Platform::EventList<> BusSystem::OnChestSkinWin{"OnChestSkinWin"};
constinit Platform::EventList<> BusSystem::OnInterstitialClose{"OnInterstitialClose"};
constinit Platform::EventList<> BusSystem::OnRewardedAvailable{"OnRewardedAvailable"};
constinit Platform::EventList<int> BusSystem::OnRewardedEndgame{"OnRewardedEndgame"};
constinit Platform::EventList<int> BusSystem::OnRewardedShop{"OnRewardedShop"};
constinit Platform::EventList<> BusSystem::OnRewardedChest{"OnRewardedChest"};
constinit Platform::EventList<> BusSystem::OnRewardedShopItem{"OnRewardedShopItem"};
constinit Platform::EventList<> BusSystem::OnRemoveAds{"OnRemoveAds"};
constinit Platform::EventList<> BusSystem::OnRestoreAds{"OnRestoreAds"};
constinit Platform::EventList<CollectibleType, int> BusSystem::OnShopEquip{"OnShopEquip"};
constinit Platform::EventList<const std::string&> BusSystem::OnShopIAPComplete{"OnShopIAPComplete"};
constinit Platform::EventList<const std::string&> BusSystem::OnShopIAPRequest{"OnShopIAPRequest"};
constinit Platform::EventList<> BusSystem::OnShopBuyNoAds{"OnShopBuyNoAds"};

constinit RaiseObserver* BusSystem::raiseObserver = nullptr;

namespace {

template <class Value>
RaiseArg ToArg(const Value& value) {
  return RaiseArg(std::in_place_type<Value>, value);
}

// A view, so observing a raise allocates nothing either.
RaiseArg ToArg(const std::string& value) { return RaiseArg(std::in_place_type<std::string_view>, value); }

// Kept out of line so the raise itself stays small enough to inline.
template <class... Values>
[[gnu::noinline]] void Notify(RaiseObserver& observer, std::string_view eventName, const Values&... values) {
  const std::array<RaiseArg, sizeof...(Values)> args{ToArg(values)...};
  observer.OnRaise(eventName, args);
}

}  // namespace

template <class... Args, class... Values>
inline void BusSystem::Raise(Platform::EventList<Args...>& list, const Values&... values) {
  if (raiseObserver != nullptr) [[unlikely]]
    Notify(*raiseObserver, list.Name(), values...);
  list.Raise(values...);
}

void BusSystem::CallItemCollect(const CollectibleData& item) { Raise(OnItemCollect, item); }
void BusSystem::CallLevelDone(bool status) { Raise(OnLevelDone, status); }
void BusSystem::CallNewLevelLoad() { Raise(OnNewLevelLoad); }
void BusSystem::CallGuySpawn() { Raise(OnGuySpawn); }
void BusSystem::CallTutorialDone() { Raise(OnTutorialDone); }
void BusSystem::CallNewLevelStart() { Raise(OnNewLevelStart); }
void BusSystem::CallMagnetActivate() { Raise(OnMagnetActivate); }
void BusSystem::CallMagnetDeactivate() { Raise(OnMagnetDeactivate); }
void BusSystem::CallSoundPlay(SoundEffects eff) { Raise(OnSoundPlay, eff); }
void BusSystem::CallSoundStop() { Raise(OnSoundStop); }
void BusSystem::CallUpdateCoins() { Raise(OnUpdateCoins); }
void BusSystem::CallUpdateCurrency(CurrencyType costType, float value) { Raise(OnUpdateCurrency, costType, value); }
void BusSystem::CallChestOpen() { Raise(OnChestOpen); }
void BusSystem::CallShopClose() { Raise(OnShopClose); }
void BusSystem::CallShopOpen() { Raise(OnShopOpen); }
void BusSystem::CallChestSkinWin() { Raise(OnChestSkinWin); }
void BusSystem::CallInterstitialClose() { Raise(OnInterstitialClose); }
void BusSystem::CallRewardedAvailable() { Raise(OnRewardedAvailable); }
void BusSystem::CallRewardedEndgame(int multiplier) { Raise(OnRewardedEndgame, multiplier); }
void BusSystem::CallRewardedShop(int value) { Raise(OnRewardedShop, value); }
void BusSystem::CallRewardedChest() { Raise(OnRewardedChest); }
void BusSystem::CallRewardedShopItem() { Raise(OnRewardedShopItem); }
void BusSystem::CallRemoveAds() { Raise(OnRemoveAds); }
void BusSystem::CallRestoreAds() { Raise(OnRestoreAds); }
void BusSystem::CallShopEquip(CollectibleType itemType, int ID) { Raise(OnShopEquip, itemType, ID); }
void BusSystem::CallShopIAPComplete(const std::string& productName) { Raise(OnShopIAPComplete, productName); }
void BusSystem::CallShopIAPRequest(const std::string& productName) { Raise(OnShopIAPRequest, productName); }
void BusSystem::CallShopBuyNoAds() { Raise(OnShopBuyNoAds); }

void BusSystem::ClearAll() {
  OnItemCollect.Clear();
  OnLevelDone.Clear();
  OnNewLevelLoad.Clear();
  OnGuySpawn.Clear();
  OnTutorialDone.Clear();
  OnNewLevelStart.Clear();
  OnMagnetActivate.Clear();
  OnMagnetDeactivate.Clear();
  OnSoundPlay.Clear();
  OnSoundStop.Clear();
  OnUpdateCoins.Clear();
  OnUpdateCurrency.Clear();
  OnChestOpen.Clear();
  OnShopClose.Clear();
  OnShopOpen.Clear();
  OnChestSkinWin.Clear();
  OnInterstitialClose.Clear();
  OnRewardedAvailable.Clear();
  OnRewardedEndgame.Clear();
  OnRewardedShop.Clear();
  OnRewardedChest.Clear();
  OnRewardedShopItem.Clear();
  OnRemoveAds.Clear();
  OnRestoreAds.Clear();
  OnShopEquip.Clear();
  OnShopIAPComplete.Clear();
  OnShopIAPRequest.Clear();
  OnShopBuyNoAds.Clear();
}

void BusSystem::SetRaiseObserver(RaiseObserver* observer) { raiseObserver = observer; }

}  // namespace GlamDash
