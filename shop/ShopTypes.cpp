/*
 * Ties four component classes of the shop to the qualified names under which the registry knows
 * them; ShopManager is not among them.
 */
#include "shop/ShopTypes.h"

#include "shop/IAPManager.h"
#include "shop/Shop.h"
#include "shop/ShopItem.h"
#include "shop/TabIconSwap.h"

void RegisterShopTypes(Platform::TypeRegistry& registry) {
  registry.RegisterComponent<GlamDash::ShopItem>("GlamDash.ShopItem");
  registry.RegisterComponent<GlamDash::Shop>("GlamDash.Shop");
  registry.RegisterComponent<GlamDash::TabIconSwap>("GlamDash.TabIconSwap");
  registry.RegisterComponent<GlamDash::IAPManager>("GlamDash.IAPManager");
}
