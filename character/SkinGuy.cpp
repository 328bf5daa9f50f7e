/*
 * Shows the equipped boy skin when enabled and follows later equip events of type Guy, borrowing
 * Skin's static helpers to read and check the saved ID.
 */
#include "character/SkinGuy.h"

#include "character/Skin.h"
#include "core/BusSystem.h"
#include "core/ExtensionMethods.h"

void SkinGuy::Reflect(Platform::ClassBuilder<SkinGuy>& c) { c.Field("skinList", &SkinGuy::skinList); }

void SkinGuy::OnEnable() {
  int guyId = 0;
  if (Skin::EquippedId(GlamDash::CollectibleType::Guy, guyId, "SkinGuy")) {
    guyId = Skin::WearableId(skinList, GlamDash::CollectibleType::Guy, guyId, "SkinGuy " + Object().Path());
    GlamDash::ExtensionMethods::ActivateAtIndex(skinList, guyId);
  }
  // Reached even when the shop lookup fails, so a later equip still applies.
  subscriptions.Add(GlamDash::BusSystem::OnShopEquip, this, &SkinGuy::HandleSkinUpdate);
}

void SkinGuy::HandleSkinUpdate(GlamDash::CollectibleType type, int ID) {
  if (type != GlamDash::CollectibleType::Guy) return;
  GlamDash::ExtensionMethods::ActivateAtIndex(skinList, ID);
}
