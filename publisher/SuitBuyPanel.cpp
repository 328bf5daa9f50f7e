/*
 * Runs the suit offer from showing to unlocking. Show may give a skin away, then hides the widgets
 * and starts Reveal, which reads the offer again and brings the widgets back in steps. Unlock
 * requests the ad, and on success Unlocked grants the skin held in ShopItem, so that field links
 * the skin on display to the skin given.
 */
#include "publisher/SuitBuyPanel.h"

#include "core/BusSystem.h"
#include "platform/diagnostics/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "publisher/AdManager.h"
#include "publisher/UIManager.h"
#include "shop/ShopItem.h"
#include "shop/ShopManager.h"

namespace QXTOOL {

namespace {

constexpr const char* kVideo = "mission_tavo";

void SetShown(Platform::Component* widget, bool shown) {
  if (widget != nullptr) widget->Object().SetActive(shown);
}

}  // namespace

void SuitBuyPanel::Reflect(Platform::ClassBuilder<SuitBuyPanel>& c) {
  c.Inherit<UIBase>()
      .Field("UnlockBtn", &SuitBuyPanel::UnlockBtn)
      .Field("Head", &SuitBuyPanel::Head)
      .Field("CloseBtn", &SuitBuyPanel::CloseBtn)
      .Field("_shopManager", &SuitBuyPanel::_shopManager)
      .Field("ShopItem", &SuitBuyPanel::ShopItem);
}

void SuitBuyPanel::OnFirstFrame() {
  SetShown(CloseBtn.Get(), false);
  if (Platform::Button* unlock = UnlockBtn.Get()) unlock->onClick.AddListener(this, &SuitBuyPanel::Unlock);
  if (Platform::Button* close = CloseBtn.Get()) close->onClick.AddListener(this, &SuitBuyPanel::Close);
}

GlamDash::ShopManager* SuitBuyPanel::ShopManager() {
  if (GlamDash::ShopManager* set = _shopManager.Get()) return set;
  // The result is not stored in _shopManager, so the search runs again on each call while that
  // reference is unset.
  GlamDash::ShopManager* found = GetEngine().FindFirst<GlamDash::ShopManager>(true);
  if (found == nullptr) Platform::Log::Warning("SuitBuyPanel: no shop manager in the scene; no skin is on offer");
  return found;
}

GlamDash::ShopItem* SuitBuyPanel::OfferedSkin() {
  GlamDash::ShopManager* shop = ShopManager();
  return shop != nullptr ? shop->GetShopItem(GlamDash::CollectibleType::Skin).Get() : nullptr;
}

void SuitBuyPanel::Grant(GlamDash::ShopItem& item) {
  item.CompleteBuy();
  // Without a shop manager only this refresh is skipped; the item is still bought and selected.
  if (GlamDash::ShopManager* shop = ShopManager()) shop->UpdateRandomUnlockButton(GlamDash::CollectibleType::Skin);
  item.SelectItem(false);
}

void SuitBuyPanel::Show() {
  UIBase::Show();
  GlamDash::ShopItem* item = OfferedSkin();
  ShopItem = item;
  Platform::PreferenceStore& prefs = GetEngine().Prefs();
  if (item != nullptr && prefs.GetInt(kGiftPref, 0) == 0) {
    // The flag is set only when there is an item to give, so a showing without one leaves the gift
    // for later. It is saved before the grant, so an interrupted grant is not repeated at the next
    // showing.
    prefs.SetInt(kGiftPref, 1);
    prefs.Save();
    Grant(*item);
  }
  SetShown(CloseBtn.Get(), false);
  SetShown(Head.Get(), false);
  SetShown(UnlockBtn.Get(), false);
  // A Reveal still running from an earlier showing would otherwise bring up the close button
  // before this showing's own delay has passed.
  StopSequence(reveal);
  reveal = StartSequence(Reveal());
}

Platform::Sequence SuitBuyPanel::Reveal() {
  // Real time: the panel has paused the game.
  co_await Platform::WaitRealSeconds(kRevealSeconds);
  // Read again because the gift in Show may have changed what the shop offers.
  GlamDash::ShopItem* item = OfferedSkin();
  ShopItem = item;
  Platform::Image* head = Head.Get();
  if (item != nullptr && head != nullptr) head->SetSprite(item->unlockedSprite);
  SetShown(head, true);
  SetShown(CloseBtn.Get(), false);
  SetShown(UnlockBtn.Get(), true);
  // The close button therefore appears about 3.5 s after Show: 0.5 s before the reveal and 3 s
  // after it.
  co_await Platform::WaitRealSeconds(kCloseDelaySeconds);
  SetShown(CloseBtn.Get(), true);
}

void SuitBuyPanel::Unlock() {
  AdManager::Instance().OpenAd(
      kVideo, [this](bool success) { Unlocked(success); }, &Object());
}

void SuitBuyPanel::Unlocked(bool success) {
  // A failed video leaves the panel up and the skin locked, so the player can try again.
  if (!success) return;
  Hide();
  GlamDash::ShopItem* item = ShopItem.Get();
  // With no item the panel is already hidden, but nothing is granted and the shop-close signal is
  // not sent.
  if (item == nullptr) return;
  Grant(*item);
  GlamDash::BusSystem::CallShopClose();
}

void SuitBuyPanel::Close() {
  Hide();
  if (UIManager::IsOppo()) AdManager::Instance().OpenAd("extra_win");
}

}  // namespace QXTOOL
