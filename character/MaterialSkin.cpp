/*
 * Keeps the last material slot of a renderer in step with the shop. OnEnable subscribes to equip
 * events and then applies the currently equipped item through the same handler the events use, so
 * both paths share its type filter and bounds checks.
 */
#include "character/MaterialSkin.h"

#include "core/BusSystem.h"
#include "core/Const.h"
#include "core/GameTypeNames.h"
#include "platform/diagnostics/Log.h"
#include "shop/ShopManager.h"

void MaterialSkin::Reflect(Platform::ClassBuilder<MaterialSkin>& c) {
  c.Field("skinList", &MaterialSkin::skinList)
      .Field("itemType", &MaterialSkin::itemType)
      .Field("thisMesh", &MaterialSkin::thisMesh);
}

void MaterialSkin::OnEnable() {
  subscriptions.Add(GlamDash::BusSystem::OnShopEquip, this, &MaterialSkin::HandleSkinUpdate);
  GlamDash::ShopManager* shop = GlamDash::ShopManager::Instance();
  // With no shop or no outfit list, the renderer keeps its present material until an equip event
  // arrives.
  if (shop == nullptr || shop->currentEquipedItems.empty()) return;
  auto index = static_cast<std::size_t>(itemType);
  if (index >= shop->currentEquipedItems.size()) {
    Platform::Log::Error("MaterialSkin " + Object().Path() + ": the equipped outfit has no entry " +
                         std::to_string(index));
    return;
  }
  int id = shop->currentEquipedItems[index];
  // Zero skips this check because it is the fallback itself. With four materials, a saved 6
  // becomes 0; with an empty list, 0 goes on and the handler logs the error.
  if (id != 0 && (id < 0 || id >= static_cast<int>(skinList.size()))) {
    Platform::Log::Warning("MaterialSkin " + Object().Path() + ": \"" + GlamDash::Const::SHOPEQUIPED_PREF +
                           "\" wears " + std::string(Platform::EnumName(itemType)) + " " + std::to_string(id) +
                           ", which names no material here; read as 0");
    id = 0;
  }
  HandleSkinUpdate(itemType, id);
}

void MaterialSkin::HandleSkinUpdate(GlamDash::CollectibleType type, int ID) {
  if (type != itemType) return;
  Platform::Renderer* mesh = thisMesh.Get();
  if (mesh == nullptr) {
    Platform::Log::Error("MaterialSkin " + Object().Path() + ": no renderer to change");
    return;
  }
  if (ID < 0 || ID >= static_cast<int>(skinList.size())) {
    Platform::Log::Error("MaterialSkin " + Object().Path() + ": no material for item " + std::to_string(ID));
    return;
  }
  if (mesh->MaterialCount() == 0) {
    Platform::Log::Error("MaterialSkin " + Object().Path() + ": the renderer has no material slot");
    return;
  }
  // Works on a copy so that the other slots are handed back unchanged.
  std::vector<std::string> materials = mesh->materials;
  materials.back() = skinList[static_cast<std::size_t>(ID)];
  mesh->SetMaterials(std::move(materials));
}
