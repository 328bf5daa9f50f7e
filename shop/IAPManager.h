#pragma once

#include <string>

#include "platform/reflection/TypeRegistry.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace GlamDash {

// The hooks a store would drive. There is no store: the no-ads purchase,
// whatever completes it, becomes saved settings here.
class IAPManager : public Platform::Component {
 public:
  Platform::ObjectRef noAdsButton;
  Platform::ObjectRef restorePurchaseButton;

  // Records the no-ads purchase: "ShowAds" 0, "PurchasedAny" 1, flushed.
  void CompleteBuyNoAds();
  void BuyNonConsumable() {}
  void InitializePurchasing() {}
  void ListProducts() {}
  void RestorePurchases() {}

  static void Reflect(Platform::ClassBuilder<IAPManager>& c);

 protected:
  void OnEnable() override;
  void OnFirstFrame() override;

 private:
  void BuyProductID(const std::string& productId);
  bool IsInitialized() const { return true; }
};

}  // namespace GlamDash
