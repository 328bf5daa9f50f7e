#include "character/Skin.h"

#include <string>

#include "core/BusSystem.h"
#include "core/ExtensionMethods.h"
#include "core/GameTypeNames.h"
#include "platform/diagnostics/Log.h"
#include "shop/ShopManager.h"

bool Skin::EquippedId(GlamDash::CollectibleType type, int& id, const char* who) {
  GlamDash::ShopManager* shop = GlamDash::ShopManager::Instance();
  if (shop == nullptr) {
    Platform::Log::Error(std::string(who) + ": no shop manager to read the equipped outfit from");
    return false;
  }
  auto index = static_cast<std::size_t>(type);
  if (index >= shop->currentEquipedItems.size()) {
    Platform::Log::Error(std::string(who) + ": the equipped outfit has no entry " + std::to_string(index));
    return false;
  }
  id = shop->currentEquipedItems[index];
  return true;
}

void Skin::Reflect(Platform::ClassBuilder<Skin>& c) {
  c.Field("skinList", &Skin::skinList).Field("itemType", &Skin::itemType);
}

void Skin::OnEnable() {
  subscriptions.Add(GlamDash::BusSystem::OnShopEquip, this, &Skin::HandleSkinUpdate);
  int skinId = 0;
  if (!EquippedId(GlamDash::CollectibleType::Skin, skinId, "Skin")) return;
  if (skinId != 0) {
    HandleSkinUpdate(GlamDash::CollectibleType::Skin, skinId);
    return;
  }
  int ownId = 0;
  if (EquippedId(itemType, ownId, "Skin")) HandleSkinUpdate(itemType, ownId);
}

void Skin::HandleSkinUpdate(GlamDash::CollectibleType type, int ID) {
  if (type == itemType) GlamDash::ExtensionMethods::ActivateAtIndex(skinList, ID);
  if (type == GlamDash::CollectibleType::Skin) {
    GlamDash::ExtensionMethods::ActivateAtIndex(skinList, ID + kSkinEntryOffset);
  }
}
