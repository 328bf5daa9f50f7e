/*
 * Runs one shop entry from locked to owned to worn. OnCreate and Init read ownership from the
 * preferences and attach the tap handlers. Unless the entry is sold by random draw, a locked tap
 * goes to TryBuy, which pays with currency, counts a watched video or opens the offers; whatever
 * pays, CompleteBuy records the grant and wears the item through SelectItem. Wearing is sent over
 * the bus to ShopManager, which keeps the outfit and calls DeselectItem on entries that lose their
 * frame. The unlocked flag gates selecting and deselecting, so set it before the one and clear it
 * after the other.
 */
#include "shop/ShopItem.h"

#include <charconv>

#include "core/BusSystem.h"
#include "core/CurrencyManager.h"
#include "core/GameManager.h"
#include "core/TJ.h"
#include "platform/diagnostics/Log.h"
#include "platform/publisher/StatisticsService.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "publisher/AdManager.h"
#include "publisher/AdsManager.h"
#include "screens/HintPanel.h"
#include "shop/RVButton.h"
#include "shop/ShopManager.h"

namespace GlamDash {

namespace {

// Players know SC as hearts and HC as diamonds, so these two follow the currency PayAndGrant was
// short of.
constexpr const char* kNoCash = "爱心不足";
constexpr const char* kNoDiamonds = "钻石不足";
constexpr const char* kNoBundleVideo = "解锁条件不足";
constexpr const char* kGoDressUp = "请前往商城搭配";

void Hint(const std::string& message) {
  if (HintPanel* hints = HintPanel::Instance()) hints->Show(message);
}

// 300, 2.5: the shortest text that reads back as the same price.
std::string ShortNumber(float value) {
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc()) return std::to_string(value);
  return std::string(buffer, end);
}

std::string Fraction(int watched, float cost) { return std::to_string(watched) + "/" + ShortNumber(cost); }

}  // namespace

void ShopItem::Reflect(Platform::ClassBuilder<ShopItem>& c) {
  c.Property<ShopItemData>("data", [](ShopItem& item) { return item.data; })
      .Property<bool>("isUnlocked", [](ShopItem& item) { return item.isUnlocked(); })
      .Field("itemType", &ShopItem::itemType)
      .Field("id", &ShopItem::id)
      .Field("costType", &ShopItem::costType)
      .Field("cost", &ShopItem::cost)
      .Field("isFree", &ShopItem::isFree)
      .Field("randomUnlock", &ShopItem::randomUnlock)
      .Field("costText", &ShopItem::costText)
      .Field("priceParent", &ShopItem::priceParent)
      .Field("selectedBorder", &ShopItem::selectedBorder)
      .Field("mainImage", &ShopItem::mainImage)
      .Field("unlockedSprite", &ShopItem::unlockedSprite)
      .Field("lockedSprite", &ShopItem::lockedSprite)
      .Field("iAPString", &ShopItem::iAPString)
      .Field("buttonComponent", &ShopItem::buttonComponent)
      .Field("adsWatchedAlready", &ShopItem::adsWatchedAlready)
      .Op("isUnlocked", &ShopItem::isUnlocked)
      .Op("Init", &ShopItem::Init)
      .Op("CompleteBuy", &ShopItem::CompleteBuy)
      .Op("SelectItem", &ShopItem::SelectItem)
      .Op("DeselectItem", &ShopItem::DeselectItem)
      .Op("RestorePurchase", &ShopItem::RestorePurchase)
      .Op("CompleteIAP", &ShopItem::CompleteIAP);
}

// Hair 9 is kept under "Hair|9". Purchases are found again by this text, so a change to an enum
// name, an id or the format loses them.
std::string ShopItem::OwnershipKey() const {
  return std::string(Platform::EnumName(itemType)) + "|" + std::to_string(id);
}

std::string ShopItem::VideoKey() const { return OwnershipKey() + "|Ads"; }

// Keeps the lookup in buttonComponent and gives null, with an error logged, when the object has no
// button; callers then attach nothing.
Platform::Button* ShopItem::OwnButton() {
  if (!buttonComponent) buttonComponent = GetComponent<Platform::Button>();
  Platform::Button* button = buttonComponent.Get();
  if (button == nullptr) Platform::Log::Error("ShopItem " + Object().Path() + ": no button to tap");
  return button;
}

Platform::SceneObject* ShopItem::CostIcon() const {
  Platform::Text* label = costText.Get();
  if (label == nullptr) return nullptr;
  for (Platform::Node* child : label->GetNode().Children()) {
    if (child->Object().Name() == "Image") return &child->Object();
  }
  return nullptr;
}

// --- creation and Init -------------------------------------------------

void ShopItem::OnCreate() {
  buttonComponent = GetComponent<Platform::Button>();
  // Whichever of this and Init runs first, ownership ends the same.
  if (isFree) {
    // Free entries need no key and no buy tap, and their label keeps its authored text.
    unlocked = true;
    return;
  }
  // The key's presence alone means owned; its value is not read.
  unlocked = GetEngine().Prefs().HasKey(OwnershipKey());
  // Random-draw entries get no price tag or buy handler here: ShopManager's random button grants
  // them.
  if (!randomUnlock) {
    if (Platform::SceneObject* tag = priceParent.Get()) tag->SetActive(!unlocked);
    if (unlocked) {
      Platform::Button* button = OwnButton();
      if (button != nullptr && ownedHandler == 0)
        ownedHandler = button->onClick.AddListener(this, &ShopItem::HandleOwnedTap);
    } else {
      AddBuyHandler();
    }
  }
  Platform::Text* label = costText.Get();
  if (label == nullptr) return;
  switch (costType) {
    case CurrencyType::HC:
    case CurrencyType::SC:
      label->SetText(ShortNumber(cost));
      return;
    case CurrencyType::RV:
      if (unlocked) {
        ShowOwnedLabel();
        return;
      }
      // Videos already watched survive a restart: 1 of 3 shows as "1/3".
      adsWatchedAlready = GetEngine().Prefs().GetInt(VideoKey(), 0);
      ShowWatched();
      return;
    case CurrencyType::IAP:
      label->SetText(kOfferText);
      return;
    case CurrencyType::Key:
    case CurrencyType::Skin:
      return;
  }
}

void ShopItem::Init() {
  // ShopManager finds entries by data, not by the fields, and until this runs data reads as Hair
  // 0.
  data = ShopItemData(itemType, id, costType, cost);
  if (isFree) {
    unlocked = true;
  } else {
    unlocked = GetEngine().Prefs().HasKey(OwnershipKey());
    if (costType == CurrencyType::RV && unlocked) {
      // An enabled RVButton hides this object when no video is ready, which would also hide an
      // entry the player owns.
      if (RVButton* video = GetComponent<RVButton>()) video->SetEnabled(false);
    }
  }
  buttonComponent = GetComponent<Platform::Button>();
  AddSelectHandler();
}

// One select handler however often Init runs: a tap wears the item once.
void ShopItem::AddSelectHandler() {
  Platform::Button* button = OwnButton();
  if (button == nullptr) return;
  button->onClick.RemoveListener(selectHandler);
  // False marks a tap: SelectItem ignores it while the item is locked and answers a bundle with a
  // hint.
  selectHandler = button->onClick.AddListener([this] { SelectItem(false); });
}

void ShopItem::AddBuyHandler() {
  Platform::Button* button = OwnButton();
  if (button == nullptr) return;
  button->onClick.RemoveListener(buyHandler);
  buyHandler = button->onClick.AddListener(this, &ShopItem::TryBuy);
}

void ShopItem::RemoveBuyHandler() {
  if (Platform::Button* button = buttonComponent.Get()) button->onClick.RemoveListener(buyHandler);
  buyHandler = 0;
}

void ShopItem::HandleOwnedTap() {
  if (itemType == CollectibleType::Bundle) Hint(kGoDressUp);
}

// --- life --------------------------------------------------------------

void ShopItem::OnEnable() {
  subscriptions.Add(BusSystem::OnUpdateCoins, this, &ShopItem::UpdateAvailability);
  UpdateAvailability();
}

// A video reward may still be on its way: never leave a dangling handler.
void ShopItem::OnDestroy() { BusSystem::OnRewardedShopItem.Unsubscribe(this, &ShopItem::SuccessWatchRV); }

void ShopItem::UpdateAvailability() {
  if (randomUnlock) {
    if (Platform::Image* picture = mainImage.Get()) picture->SetSprite(unlocked ? unlockedSprite : lockedSprite);
    return;
  }
  if (!unlocked || isFree) return;
  if (Platform::Button* button = buttonComponent.Get()) button->interactable = true;
}

// --- buying ------------------------------------------------------------

void ShopItem::TryBuy() {
  switch (costType) {
    case CurrencyType::HC:
    case CurrencyType::SC:
      PayAndGrant();
      return;
    case CurrencyType::RV: {
      std::string position = "skin_tavo";
      if (itemType == CollectibleType::Bundle) {
        position = "box_tavo";
        if (!QXTOOL::AdManager::Instance().IsAdReady(position)) {
          Hint(kNoBundleVideo);
          return;
        }
      }
      QXTOOL::AdManager::Instance().OpenAd(
          position,
          [self = Platform::Ref<ShopItem>(this)](bool success) {
            // The entry may be destroyed while the video plays; the Ref then gives null and the
            // result is dropped.
            if (ShopItem* item = self.Get()) item->HandleVideo(success);
          },
          &Object());
      return;
    }
    case CurrencyType::IAP: {
      ShopManager* shop = ShopManager::Instance();
      if (shop == nullptr) return;
      shop->CloseShop();
      shop->ShowSpecialOffers();
      return;
    }
    case CurrencyType::Key:
    case CurrencyType::Skin:
      return;
  }
}

// The price and the ownership are one transaction: a kill in between must
// neither keep the payment nor lose the item.
void ShopItem::PayAndGrant() {
  CurrencyManager* wallet = CurrencyManager::Instance();
  if (wallet == nullptr || !wallet->HasCurrency(costType, cost)) {
    Hint(costType == CurrencyType::SC ? kNoCash : kNoDiamonds);
    return;
  }
  Platform::PreferenceStore::Batch purchase(GetEngine().Prefs());
  // The amount is a change, so a price of 300 is sent as -300.
  BusSystem::CallUpdateCurrency(costType, -cost);
  CompleteBuy();
}

void ShopItem::HandleVideo(bool success) {
  if (!success) return;
  // The reward event names no item, so only the entry whose video was watched may listen.
  // Unsubscribing first keeps it to one handler if a second video ends before the reward, and
  // subscribing before the dispatcher call catches a reward raised within it.
  BusSystem::OnRewardedShopItem.Unsubscribe(this, &ShopItem::SuccessWatchRV);
  BusSystem::OnRewardedShopItem.Subscribe(this, &ShopItem::SuccessWatchRV);
  if (AdsManager* dispatcher = AdsManager::Instance()) dispatcher->ShowRewardedVideo(RewardedVideoPlacement::ShopItem);
}

void ShopItem::SuccessWatchRV() {
  BusSystem::OnRewardedShopItem.Unsubscribe(this, &ShopItem::SuccessWatchRV);
  ++adsWatchedAlready;
  // With a cost of 3, the second video saves 2 and shows "2/3", and the third grants the item; a
  // cost of 2.5 also takes three.
  if (cost <= static_cast<float>(adsWatchedAlready)) {
    CompleteBuy();
    return;
  }
  Platform::PreferenceStore& prefs = GetEngine().Prefs();
  prefs.SetInt(VideoKey(), adsWatchedAlready);
  prefs.Save();
  ShowWatched();
}

void ShopItem::ShowWatched() {
  if (Platform::Text* label = costText.Get()) label->SetText(Fraction(adsWatchedAlready, cost));
}

void ShopItem::ShowOwnedLabel() {
  if (Platform::Text* label = costText.Get()) label->SetText(kOwnedText);
  if (Platform::SceneObject* icon = CostIcon()) icon->SetActive(false);
}

void ShopItem::CompleteBuy() {
  // Whatever else this grant changes (the worn outfit) is saved with it.
  Platform::PreferenceStore::Batch grant(GetEngine().Prefs());
  GetEngine().Prefs().SetString(OwnershipKey(), "ok");
  GetEngine().Prefs().Save();
  // No separator here, unlike the ownership key: Hair 9 is reported as "Hair9".
  std::string statistic = std::string(Platform::EnumName(itemType)) + std::to_string(id);
  if (itemType == CollectibleType::Skin) {
    TJ::inst().self_Shop_special(statistic);
  } else if (itemType == CollectibleType::Guy) {
    TJ::inst().self_Shop_boys(statistic);
  } else {
    TJ::inst().self_Shop_outfits(statistic);
  }
  // SelectItem refuses a locked item, so the flag must be up before it is called.
  unlocked = true;
  SelectItem(true);
  AddSelectHandler();
  UpdateAvailability();
  if (randomUnlock) {
    if (Platform::Image* picture = mainImage.Get()) picture->SetSprite(unlockedSprite);
  } else {
    if (Platform::SceneObject* tag = priceParent.Get()) tag->SetActive(false);
    // Without this the next tap would go to TryBuy and pay for the item again.
    RemoveBuyHandler();
    ShowOwnedLabel();
    Platform::StatisticsService::Of(GetEngine()).SendEvent("self_vipSkin", {{"skinid", std::to_string(id)}});
  }
  GameManager* game = GameManager::Instance();
  // Any hair ends the tutorial, not just the one it points at.
  if (itemType == CollectibleType::Hair && game != nullptr && game->isTutorial) BusSystem::CallTutorialDone();
  if (itemType == CollectibleType::Bundle) {
    // The bundle's pieces are granted by their own CompleteBuy calls; none of them is a bundle, so
    // this goes one level deep.
    if (ShopManager* shop = ShopManager::Instance()) shop->BuyIAPBundle(id);
  }
}

// --- wearing -----------------------------------------------------------

void ShopItem::SelectItem(bool state) {
  if (!unlocked) return;
  // A bundle passes only right after its grant. Later taps send the player to dress in its pieces,
  // which are entries of their own.
  if (itemType == CollectibleType::Bundle && !state) {
    Hint(kGoDressUp);
    return;
  }
  // Skin 0 stands for wearing no skin, the value ShopManager stores when single pieces are worn,
  // so there is nothing to put on or frame.
  if (itemType == CollectibleType::Skin && id == 0) return;
  // ShopManager deselects the type's other entries during this call, so one frame is left once
  // this one is lit.
  BusSystem::CallShopEquip(itemType, id);
  if (Platform::SceneObject* frame = selectedBorder.Get()) frame->SetActive(true);
}

void ShopItem::DeselectItem() {
  if (!unlocked) return;
  if (Platform::SceneObject* frame = selectedBorder.Get()) frame->SetActive(false);
}

void ShopItem::RestorePurchase() {
  // Must come before the flag is cleared, as DeselectItem skips locked items.
  DeselectItem();
  unlocked = false;
  Platform::PreferenceStore& prefs = GetEngine().Prefs();
  prefs.DeleteKey(OwnershipKey());
  prefs.Save();
  if (Platform::SceneObject* tag = priceParent.Get()) tag->SetActive(true);
  // Owned taps stop and the buy tap returns. The select handler can stay, because SelectItem
  // refuses a locked item.
  if (Platform::Button* button = buttonComponent.Get()) button->onClick.RemoveListener(ownedHandler);
  ownedHandler = 0;
  AddBuyHandler();
}

void ShopItem::CompleteIAP(const std::string& productName) {
  if (productName == iAPString) CompleteBuy();
}

}  // namespace GlamDash
