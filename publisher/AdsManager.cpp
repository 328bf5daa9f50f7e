/*
 * Turns a placement into its reward events on BusSystem; no video is played here.
 * ShowRewardedVideo stores the placement and RewardedVideoAdRewardedEvent reads it back, so a
 * direct call to the latter grants whatever placement was stored last.
 */
#include "publisher/AdsManager.h"

#include "core/BusSystem.h"
#include "core/GameTypeNames.h"
#include "core/ManagerLookup.h"
#include "core/RemoteConfig.h"
#include "platform/diagnostics/Log.h"

namespace GlamDash {

namespace {

constexpr int kEndgameMultiplier = 3;
constexpr float kChestKeys = 3;

}  // namespace

AdsManager* AdsManager::Instance() { return FindOrCreateManager(cached, "AdsManager"); }

void AdsManager::Reflect(Platform::ClassBuilder<AdsManager>& c) {
  c.Field("isRVready", &AdsManager::isRVready)
      .Field("currentPlacement", &AdsManager::currentPlacement)
      .Op("ShowRewardedVideo", &AdsManager::ShowRewardedVideo)
      .Op("RewardedVideoAdRewardedEvent", &AdsManager::RewardedVideoAdRewardedEvent)
      .Op("ShowInterstitial", &AdsManager::ShowInterstitial)
      .Op("RewardedVideoReady", &AdsManager::RewardedVideoReady)
      .Op("InterstialReady", &AdsManager::InterstialReady);
}

void AdsManager::ShowRewardedVideo(RewardedVideoPlacement placement) {
  // When not ready, the call does nothing and the earlier placement stays stored.
  if (!isRVready) return;
  currentPlacement = placement;
  // A bundle's video only records its placement; the bundle grants itself.
  if (placement == RewardedVideoPlacement::Bundle) return;
  // The reward goes out within this same call.
  RewardedVideoAdRewardedEvent();
}

void AdsManager::RewardedVideoAdRewardedEvent() {
  switch (currentPlacement) {
    case RewardedVideoPlacement::Endgame:
      BusSystem::CallRewardedEndgame(kEndgameMultiplier);
      return;
    case RewardedVideoPlacement::Shop: {
      RemoteConfig* config = RemoteConfig::Instance();
      // Without a RemoteConfig the event still goes out, with an amount of 0.
      BusSystem::CallRewardedShop(config != nullptr ? config->GetRemoteValue(RemoteParameter::InitialDiamonds) : 0);
      return;
    }
    case RewardedVideoPlacement::Chest:
      BusSystem::CallRewardedChest();
      // A chest sends two events: the chest reward first, then the keys as a currency update.
      BusSystem::CallUpdateCurrency(CurrencyType::Key, kChestKeys);
      return;
    case RewardedVideoPlacement::ShopItem:
      BusSystem::CallRewardedShopItem();
      return;
    case RewardedVideoPlacement::Bundle:
      return;
  }
  // Each case returns, so only a value outside the listed placements gets here.
  Platform::Log::Error("AdsManager: no reward for placement " + std::to_string(static_cast<int>(currentPlacement)));
}

}  // namespace GlamDash
