/*
 * Ties the cross-promotion slot and the shop to this component's enabled state: enabling closes
 * the slot, and disabling reopens it and signals that the shop closed. Close only deactivates the
 * object; OnDisable does the rest.
 */
#include "publisher/SpecialOffers.h"

#include "core/BusSystem.h"
#include "publisher/AdManager.h"
#include "publisher/UIManager.h"
#include "publisher/YuansHTPanel.h"

namespace QXTOOL {

void SpecialOffers::Reflect(Platform::ClassBuilder<SpecialOffers>& c) { c.Op("Close", &SpecialOffers::Close); }

void SpecialOffers::Close() { Object().SetActive(false); }

void SpecialOffers::OnEnable() {
  if (UIManager::IsOppo()) AdManager::Instance().OpenAd("restart_game");
  YuansHTPanel::Switch(&YuansHTPanel::SetHT, false);
}

void SpecialOffers::OnDisable() {
  YuansHTPanel::Switch(&YuansHTPanel::SetHT, true);
  GlamDash::BusSystem::CallShopClose();
}

}  // namespace QXTOOL
