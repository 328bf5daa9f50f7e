/*
 * Turns a finished no-ads purchase into saved settings and a hidden button. The purchase arrives
 * over the bus, for instance from a shop bundle, or through the reflected operation, and both ways
 * end in CompleteBuyNoAds. The other store hooks do nothing.
 */
#include "shop/IAPManager.h"

#include "core/BusSystem.h"
#include "core/Const.h"
#include "core/GameManager.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

namespace GlamDash {

void IAPManager::Reflect(Platform::ClassBuilder<IAPManager>& c) {
  c.Field("noAdsButton", &IAPManager::noAdsButton)
      .Field("restorePurchaseButton", &IAPManager::restorePurchaseButton)
      .Op("CompleteBuyNoAds", &IAPManager::CompleteBuyNoAds)
      .Op("BuyNonConsumable", &IAPManager::BuyNonConsumable)
      .Op("InitializePurchasing", &IAPManager::InitializePurchasing)
      .Op("ListProducts", &IAPManager::ListProducts)
      .Op("RestorePurchases", &IAPManager::RestorePurchases);
}

void IAPManager::OnEnable() {
  subscriptions.Add(BusSystem::OnShopIAPRequest, this, &IAPManager::BuyProductID);
  subscriptions.Add(BusSystem::OnShopBuyNoAds, this, &IAPManager::CompleteBuyNoAds);
}

void IAPManager::OnFirstFrame() {
  GameManager* game = GameManager::Instance();
  // With no game manager nothing says that ads are on, so the button is hidden.
  if (Platform::SceneObject* button = noAdsButton.Get()) button->SetActive(game != nullptr && game->showAds);
}

void IAPManager::CompleteBuyNoAds() {
  // The settings below are written even without a game manager, and flushed before the bus call,
  // so its listeners find them saved.
  if (GameManager* game = GameManager::Instance()) game->showAds = false;
  Platform::PreferenceStore& prefs = GetEngine().Prefs();
  prefs.SetInt(Const::SHOWADS_PREF, 0);
  prefs.SetInt(Const::HASPURCHASEDANY_PREF, 1);
  prefs.Save();
  if (Platform::SceneObject* button = noAdsButton.Get()) button->SetActive(false);
  BusSystem::CallRemoveAds();
}

// No store is connected: a request changes nothing.
void IAPManager::BuyProductID(const std::string& /*productId*/) {}

}  // namespace GlamDash
