/*
 * Shows one entry of skinList according to the equipped outfit. OnEnable subscribes to equip
 * events, then reads the shop: a full-body skin takes precedence, otherwise the item of this
 * component's own type is shown. The two static helpers, which read an ID and check it against a
 * list, hold no state of their own.
 */
#include "character/Skin.h"

#include <string>

#include "core/BusSystem.h"
#include "core/Const.h"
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
  // id is written only on success, so callers must test the result before using it.
  id = shop->currentEquipedItems[index];
  return true;
}

int Skin::WearableId(const std::vector<Platform::ObjectRef>& list, GlamDash::CollectibleType type, int id,
                     const std::string& who) {
  // Zero passes unchecked, being the default itself. Other IDs need a filled entry: in a list of
  // 12, both 12 and an empty entry 5 become 0.
  if (id == 0 || (id > 0 && id < static_cast<int>(list.size()) && list[static_cast<std::size_t>(id)])) return id;
  Platform::Log::Warning(who + ": \"" + GlamDash::Const::SHOPEQUIPED_PREF + "\" wears " +
                         std::string(Platform::EnumName(type)) + " " + std::to_string(id) +
                         ", which names nothing here; read as 0");
  return 0;
}

void Skin::Reflect(Platform::ClassBuilder<Skin>& c) {
  c.Field("skinList", &Skin::skinList).Field("itemType", &Skin::itemType);
}

void Skin::OnEnable() {
  subscriptions.Add(GlamDash::BusSystem::OnShopEquip, this, &Skin::HandleSkinUpdate);
  int skinId = 0;
  if (!EquippedId(GlamDash::CollectibleType::Skin, skinId, "Skin")) return;
  // A worn full-body skin decides the look alone, so the item of itemType is not even read.
  if (skinId != 0) {
    HandleSkinUpdate(GlamDash::CollectibleType::Skin, skinId);
    return;
  }
  int ownId = 0;
  if (EquippedId(itemType, ownId, "Skin")) {
    HandleSkinUpdate(itemType, WearableId(skinList, itemType, ownId, "Skin " + Object().Path()));
  }
}

void Skin::HandleSkinUpdate(GlamDash::CollectibleType type, int ID) {
  if (type == itemType) GlamDash::ExtensionMethods::ActivateAtIndex(skinList, ID);
  if (type == GlamDash::CollectibleType::Skin) {
    // Full-body looks sit after the ordinary items in the same list: skin 2 shows entry 13.
    GlamDash::ExtensionMethods::ActivateAtIndex(skinList, ID + kSkinEntryOffset);
  }
}
