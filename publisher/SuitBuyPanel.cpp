#include "publisher/SuitBuyPanel.h"

#include "core/BusSystem.h"
#include "platform/diagnostics/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "publisher/AdManager.h"
#include "publisher/NamedPeers.h"
#include "publisher/UIManager.h"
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

Platform::Component* SuitBuyPanel::ShopManager() {
  if (Platform::Component* set = _shopManager.Get()) return set;
  return GlamDash::ShopManager::Instance();
}

Platform::Component* SuitBuyPanel::OfferedSkin() {
  Platform::Component* shop = ShopManager();
  if (shop == nullptr) return nullptr;
  Platform::Json offered = NamedPeers::Call(*shop, "GetShopItem", Platform::Json::array({"Skin"}));
  if (offered.is_null()) return nullptr;
  Platform::Ref<Platform::Component> item;
  std::string error = Platform::ValueTraits<Platform::Ref<Platform::Component>>::FromJson(
      offered, item, Platform::ValueContext{&GetEngine(), {}});
  if (!error.empty()) Platform::Log::Error("SuitBuyPanel: the offered skin " + offered.dump() + ": " + error);
  return item.Get();
}

void SuitBuyPanel::Grant(Platform::Component& item) {
  NamedPeers::Call(item, "CompleteBuy");
  if (Platform::Component* shop = ShopManager()) {
    NamedPeers::Call(*shop, "UpdateRandomUnlockButton", Platform::Json::array({"Skin"}));
  }
  NamedPeers::Call(item, "SelectItem", Platform::Json::array({false}));
}

void SuitBuyPanel::Show() {
  UIBase::Show();
  Platform::Component* item = OfferedSkin();
  ShopItem = item;
  Platform::PreferenceStore& prefs = GetEngine().Prefs();
  if (item != nullptr && prefs.GetInt(kGiftPref, 0) == 0) {
    prefs.SetInt(kGiftPref, 1);
    prefs.Save();
    Grant(*item);
  }
  SetShown(CloseBtn.Get(), false);
  SetShown(Head.Get(), false);
  SetShown(UnlockBtn.Get(), false);
  StopSequence(reveal);
  reveal = StartSequence(Reveal());
}

Platform::Sequence SuitBuyPanel::Reveal() {
  // Real time: the panel has paused the game.
  co_await Platform::WaitRealSeconds(kRevealSeconds);
  Platform::Component* item = OfferedSkin();
  ShopItem = item;
  Platform::Image* head = Head.Get();
  if (item != nullptr && head != nullptr) {
    Platform::Json sprite = NamedPeers::Get(*item, "unlockedSprite");
    if (sprite.is_string()) {
      head->SetSprite(sprite.get<std::string>());
    } else {
      Platform::Log::Error("SuitBuyPanel: the offered skin's unlocked picture is " + sprite.dump());
    }
  }
  SetShown(head, true);
  SetShown(CloseBtn.Get(), false);
  SetShown(UnlockBtn.Get(), true);
  co_await Platform::WaitRealSeconds(kCloseDelaySeconds);
  SetShown(CloseBtn.Get(), true);
}

void SuitBuyPanel::Unlock() { AdManager::Instance().OpenAd(kVideo, [this](bool success) { Unlocked(success); }, &Object()); }

void SuitBuyPanel::Unlocked(bool success) {
  if (!success) return;
  Hide();
  Platform::Component* item = ShopItem.Get();
  if (item == nullptr) return;
  Grant(*item);
  GlamDash::BusSystem::CallShopClose();
}

void SuitBuyPanel::Close() {
  Hide();
  if (UIManager::IsOppo()) AdManager::Instance().OpenAd("extra_win");
}

}  // namespace QXTOOL
