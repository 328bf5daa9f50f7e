/*
 * Holds the shop together: the list of entries, the worn outfit, the preview character, the tabs,
 * random draws, bundles and the tutorial stop. The outfit is one item id per CollectibleType,
 * indexed by the enum's value and saved as one text. ShopItem::SelectItem raises the equip event;
 * HandleShopEquip stores the id, settles which pieces and skins exclude each other, moves the
 * preview and saves. UpdateItems replays the stored outfit through the same event with
 * isInitializing set, which stops the handler before it would move, save or replay again. Lookups
 * go by each entry's data, so entries must have had Init first.
 */
#include "shop/ShopManager.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "core/BusSystem.h"
#include "core/Const.h"
#include "core/CurrencyManager.h"
#include "core/ExtensionMethods.h"
#include "core/GameManager.h"
#include "core/GameTypeNames.h"
#include "core/ManagerLookup.h"
#include "platform/animation/Animator.h"
#include "platform/diagnostics/Log.h"
#include "platform/publisher/AdService.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "publisher/AdManager.h"
#include "publisher/AdsManager.h"
#include "publisher/SpecialOffers.h"
#include "screens/ChestDataSO.h"
#include "screens/HintPanel.h"
#include "shop/ShopItem.h"
#include "shop/TabIconSwap.h"

namespace GlamDash {

namespace {

// An outfit is saved as "3|0|12": slot 0 holds 3, slot 1 holds 0, slot 2 holds 12. Another
// separator would make saved outfits unreadable.
constexpr char kSeparator = '|';
// One slot for each type, so an enum value can index the outfit directly.
const std::size_t kTypeCount = Platform::EnumNames<CollectibleType>::names.size();
constexpr int kTutorialHairId = 1;
constexpr int kBundlePieceCount = 5;
// Paid in SC when a chest's rare skin is due and no skin is locked any more.
constexpr int kChestCashInstead = 1000;

// Whole decimal numbers only: "3", "-1"; not "", "3.5", " 3" or "x".
bool ParseWhole(std::string_view piece, int& out) {
  const char* end = piece.data() + piece.size();
  auto [stop, error] = std::from_chars(piece.data(), end, out);
  // from_chars stops at the first character that does not fit, so "3.5" yields 3 with the stop at
  // the point; requiring the end rejects it. A number too large for int comes back as an error.
  return error == std::errc() && stop == end && !piece.empty();
}

void Hint(const std::string& message) {
  if (HintPanel* hints = HintPanel::Instance()) hints->Show(message);
}

void Banner(bool open) {
  Platform::Engine* engine = Platform::Engine::Current();
  if (engine == nullptr) return;
  Platform::AdService& ads = Platform::AdService::Of(*engine);
  if (open) {
    ads.Open("banner");
  } else {
    ads.Close("banner");
  }
}

void Show(const Platform::ObjectRef& object, bool shown) {
  if (Platform::SceneObject* target = object.Get()) target->SetActive(shown);
}

}  // namespace

ShopManager* ShopManager::Instance() { return FindOrCreateManager(cached, "ShopManager"); }

// The quoted names, odd spellings included, are how fields and operations are reached from outside
// the code, so renaming one breaks whatever refers to it.
void ShopManager::Reflect(Platform::ClassBuilder<ShopManager>& c) {
  c.Field("shopHolder", &ShopManager::shopHolder)
      .Field("tabList", &ShopManager::tabList)
      .Field("shopNotification", &ShopManager::shopNotification)
      .Field("shopNewNotification", &ShopManager::shopNewNotification)
      .Field("shopItems", &ShopManager::shopItems)
      .Field("shopPages", &ShopManager::shopPages)
      .Field("unlockRandomButton", &ShopManager::unlockRandomButton)
      .Field("FreeButton", &ShopManager::FreeButton)
      .Field("unlockRandomButtonText", &ShopManager::unlockRandomButtonText)
      .Field("unlockRandomButtonImage", &ShopManager::unlockRandomButtonImage)
      .Field("chestData", &ShopManager::chestData)
      .Field("spcialOffers", &ShopManager::spcialOffers)
      .Field("shopCharacter", &ShopManager::shopCharacter)
      .Field("shopCharactersSkins", &ShopManager::shopCharactersSkins)
      .Field("shopCharacterDefaultPosition", &ShopManager::shopCharacterDefaultPosition)
      .Field("shopCharacterHairPosition", &ShopManager::shopCharacterHairPosition)
      .Field("shopCharacterDressPosition", &ShopManager::shopCharacterDressPosition)
      .Field("shopCharacterShoesPosition", &ShopManager::shopCharacterShoesPosition)
      .Field("shopCharacterLegsPosition", &ShopManager::shopCharacterLegsPosition)
      .Field("shopCharacterAccessoryPosition", &ShopManager::shopCharacterAccessoryPosition)
      .Field("shopCharacterSkinColorPosition", &ShopManager::shopCharacterSkinColorPosition)
      .Field("shopCharacterEyesPosition", &ShopManager::shopCharacterEyesPosition)
      .Field("shopCharactrerTransitionDuration", &ShopManager::shopCharactrerTransitionDuration)
      .Field("foundPatternIndex", &ShopManager::foundPatternIndex)
      .Field("currentEquipedItems", &ShopManager::currentEquipedItems)
      .Field("specialCost", &ShopManager::specialCost)
      .Field("boysCost", &ShopManager::boysCost)
      .Field("isInitializing", &ShopManager::isInitializing)
      .Field("_totalCost", &ShopManager::_totalCost)
      .Op("OpenShop", &ShopManager::OpenShop)
      .Op("CloseShop", &ShopManager::CloseShop)
      .Op("OpenTab", &ShopManager::OpenTab)
      .Op("UpdateRandomUnlockButton", &ShopManager::UpdateRandomUnlockButton)
      .Op("RequestAdChest", &ShopManager::RequestAdChest)
      .Op("RequestAdReward", &ShopManager::RequestAdReward)
      .Op("GetAvailableRareSkinIndex", &ShopManager::GetAvailableRareSkinIndex)
      .Op("UnlockRandomRareSkin", &ShopManager::UnlockRandomRareSkin)
      .Op("GetShopItem", &ShopManager::GetShopItem)
      .Op("BuyIAPBundle", &ShopManager::BuyIAPBundle)
      .Op("RemoveIAPItems", &ShopManager::RemoveIAPItems)
      .Op("UpdateIsUnloocked", &ShopManager::UpdateIsUnloocked)
      .Op("DeserializeEquiped", &ShopManager::DeserializeEquiped)
      .Op("SerializeEquiped", &ShopManager::SerializeEquiped);
}

// --- life --------------------------------------------------------------

void ShopManager::OnCreate() {
  // The order matters: the outfit is loaded and the entries are gathered and given their data
  // before the last step looks worn ids up in the catalogue.
  DeserializeEquiped();
  GatherCatalogue();
  for (const auto& ref : shopItems) {
    if (ShopItem* item = ref.Get()) item->Init();
  }
  // Before anything that reads the outfit is enabled.
  WearDefaultsForUnknownEntries();
}

void ShopManager::OnEnable() {
  subscriptions.Add(BusSystem::OnUpdateCoins, this, &ShopManager::HandleNotificationUpdate);
  subscriptions.Add(BusSystem::OnRewardedShop, this, &ShopManager::HandleRewardedShop);
  subscriptions.Add(BusSystem::OnShopEquip, this, &ShopManager::HandleShopEquip);
  subscriptions.Add(BusSystem::OnTutorialDone, this, &ShopManager::FinishTutorial);
}

void ShopManager::OnFirstFrame() {
  HandleNotificationUpdate();
  // Sends the saved outfit over the bus now that OnEnable has subscribed the handler.
  UpdateItems();
}

// The catalogue is authored once, as the shop screen's entries: without a
// list of its own the manager takes them in screen order.
void ShopManager::GatherCatalogue() {
  if (!shopItems.empty()) return;
  Platform::SceneObject* holder = shopHolder.Get();
  if (holder == nullptr) return;
  std::vector<ShopItem*> found;
  holder->GetComponentsInChildren(found, true);
  for (ShopItem* item : found) shopItems.emplace_back(item);
}

// --- the worn outfit ---------------------------------------------------

void ShopManager::DeserializeEquiped() {
  if (!currentEquipedItems.empty()) {
    Platform::Log::Warning("ShopManager: currentEquipedItems held " + std::to_string(currentEquipedItems.size()) +
                           " entries before loading; the saved outfit is appended after them");
  }
  Platform::PreferenceStore& prefs = GetEngine().Prefs();
  if (prefs.HasKey(Const::SHOPEQUIPED_PREF)) AppendSaved(prefs.GetString(Const::SHOPEQUIPED_PREF));
  // A text saved with fewer types is padded, so "3|0|12" leaves the later slots at 0.
  // HandleShopEquip reads the skin slot without a bounds check and relies on this length.
  if (currentEquipedItems.size() < kTypeCount) currentEquipedItems.resize(kTypeCount, 0);
}

// Every piece adds exactly one entry, even a bad one: "3|x|12" gives 3, 0, 12. Dropping the bad
// piece would shift 12 into another type's slot.
void ShopManager::AppendSaved(const std::string& saved) {
  std::string_view rest = saved;
  for (;;) {
    std::size_t cut = rest.find(kSeparator);
    std::string_view piece = rest.substr(0, cut);
    int id = 0;
    if (!ParseWhole(piece, id)) {
      Platform::Log::Warning("ShopManager: \"" + Const::SHOPEQUIPED_PREF + "\" entry " +
                             std::to_string(currentEquipedItems.size()) + " is \"" + std::string(piece) +
                             "\", not a whole number; read as 0");
      id = 0;
    } else if (id < 0) {
      Platform::Log::Warning("ShopManager: \"" + Const::SHOPEQUIPED_PREF + "\" entry " +
                             std::to_string(currentEquipedItems.size()) + " is " + std::string(piece) +
                             ", which names no item; read as 0");
      id = 0;
    }
    currentEquipedItems.push_back(id);
    // Must come before the next line: npos + 1 wraps to 0, and the last piece would be read for
    // ever.
    if (cut == std::string_view::npos) return;
    rest.remove_prefix(cut + 1);
  }
}

// The inverse of AppendSaved: slots 3, 0, 12 become "3|0|12".
void ShopManager::SerializeEquiped() {
  std::string joined;
  for (std::size_t i = 0; i < currentEquipedItems.size(); ++i) {
    if (i > 0) joined += kSeparator;
    joined += std::to_string(currentEquipedItems[i]);
  }
  Platform::PreferenceStore& prefs = GetEngine().Prefs();
  prefs.SetString(Const::SHOPEQUIPED_PREF, joined);
  prefs.Save();
}

// A saved entry naming an item the catalogue no longer has would leave the
// characters with nothing shown for that type: wear the type's default.
void ShopManager::WearDefaultsForUnknownEntries() {
  const auto guy = static_cast<std::size_t>(CollectibleType::Guy);
  for (std::size_t i = 0; i <= guy && i < currentEquipedItems.size(); ++i) {
    auto type = static_cast<CollectibleType>(i);
    int worn = currentEquipedItems[i];
    // Nothing to mend when the slot is already 0, when the item exists, or when the type has no
    // item 0 to fall back on. Hair 99 with no such entry becomes Hair 0 if that one exists, and
    // stays 99 otherwise.
    if (worn == 0 || FindItem(type, worn) != nullptr || FindItem(type, 0) == nullptr) continue;
    Platform::Log::Warning("ShopManager: \"" + Const::SHOPEQUIPED_PREF + "\" wears " +
                           std::string(Platform::EnumName(type)) + " " + std::to_string(worn) +
                           ", which the catalogue has not; wearing " +
                           std::string(Platform::EnumName(type)) + " 0 instead");
    currentEquipedItems[i] = 0;
  }
}

// The first match in list order wins; emptied references are skipped and an unknown id gives null,
// which callers must check.
ShopItem* ShopManager::FindItem(CollectibleType type, int itemId) const {
  for (const auto& ref : shopItems) {
    ShopItem* item = ref.Get();
    if (item != nullptr && item->data.ItemType() == type && item->data.ID() == itemId) return item;
  }
  return nullptr;
}

std::vector<int> ShopManager::LockedIds(CollectibleType type) const {
  std::vector<int> ids;
  for (const auto& ref : shopItems) {
    ShopItem* item = ref.Get();
    if (item != nullptr && item->data.ItemType() == type && !item->isUnlocked()) ids.push_back(item->data.ID());
  }
  return ids;
}

void ShopManager::UpdateItems() {
  // While this is set, HandleShopEquip stops after storing the id and dropping the other frames.
  // Otherwise each replayed piece would move the preview, save, and call UpdateItems again without
  // end.
  isInitializing = true;
  // The last slot is left out. Written as i + 1 < size because size - 1 would wrap on an empty
  // list.
  for (std::size_t i = 0; i + 1 < currentEquipedItems.size(); ++i) {
    if (ShopItem* item = FindItem(static_cast<CollectibleType>(i), currentEquipedItems[i])) item->SelectItem(false);
  }
  isInitializing = false;
}

// Wearing a piece takes a full skin off, and a full skin clears the five pieces. After Skin 4,
// Hair and Dress are 0; equipping Dress 2 then puts Skin back to 0 and leaves Hair 0, Dress 2.
void ShopManager::HandleShopEquip(CollectibleType itemType, int ID) {
  for (const auto& ref : shopItems) {
    ShopItem* item = ref.Get();
    if (item != nullptr && item->data.ItemType() == itemType && item->data.ID() != ID) item->DeselectItem();
  }
  auto slot = static_cast<std::size_t>(itemType);
  if (slot >= currentEquipedItems.size()) currentEquipedItems.resize(slot + 1, 0);
  currentEquipedItems[slot] = ID;
  if (isInitializing) return;
  // A move still running from the last tap would pull against the new one.
  if (Platform::SceneObject* preview = shopCharacter.Get()) Platform::Tween::KillTweensOf(*preview);
  const auto skinSlot = static_cast<std::size_t>(CollectibleType::Skin);
  switch (itemType) {
    case CollectibleType::Hair:
    case CollectibleType::Dress:
    case CollectibleType::Shoes:
    case CollectibleType::Legs:
    case CollectibleType::Accessory: {
      // Indexed by the enum's value, so this order must match the first five types: Hair 0, Dress
      // 1, Shoes 2, Legs 3, Accessory 4.
      const Platform::Vec3* views[] = {&shopCharacterHairPosition, &shopCharacterDressPosition,
                                       &shopCharacterShoesPosition, &shopCharacterLegsPosition,
                                       &shopCharacterAccessoryPosition};
      MovePreview(*views[slot]);
      // Body 0 is the one shown with single pieces; the others stand for whole skins.
      ShowBody(0);
      PlayPreviewIdle();
      // Uses the old skin id, so it must run before the slot is cleared.
      if (ShopItem* skin = FindItem(CollectibleType::Skin, currentEquipedItems[skinSlot])) skin->DeselectItem();
      currentEquipedItems[skinSlot] = 0;
      // Replays the outfit without the skin, so the items in the other slots are worn and framed
      // again.
      UpdateItems();
      break;
    }
    case CollectibleType::SkinColor:
      MovePreview(shopCharacterSkinColorPosition);
      break;
    case CollectibleType::Eyes:
      MovePreview(shopCharacterEyesPosition);
      break;
    case CollectibleType::Skin:
      MovePreview(shopCharacterDefaultPosition);
      ShowBody(currentEquipedItems[skinSlot]);
      PlayPreviewIdle();
      if (ID != 0) {
        // SkinColor, Eyes and Guy stay as they are; only these five go back to 0.
        for (CollectibleType piece : {CollectibleType::Accessory, CollectibleType::Dress, CollectibleType::Hair,
                                      CollectibleType::Legs, CollectibleType::Shoes}) {
          currentEquipedItems[static_cast<std::size_t>(piece)] = 0;
        }
        UpdateItems();
      }
      break;
    case CollectibleType::Guy:
    case CollectibleType::Bundle:
      break;
  }
  // Saved once, after the slots have settled; the replays above return before they reach this.
  SerializeEquiped();
}

// --- the preview character ---------------------------------------------

void ShopManager::MovePreview(const Platform::Vec3& position) {
  if (Platform::SceneObject* preview = shopCharacter.Get()) {
    Platform::Tween::Move(*preview, position, shopCharactrerTransitionDuration);
  }
}

// The list is indexed by skin id, so its order must follow the ids.
void ShopManager::ShowBody(int skinId) { ExtensionMethods::ActivateAtIndex(shopCharactersSkins, skinId); }

void ShopManager::PlayPreviewIdle() {
  Platform::SceneObject* preview = shopCharacter.Get();
  if (preview == nullptr) return;
  if (auto* animator = preview->GetComponentInChildren<Platform::Animator>()) animator->Play("Idle");
}

// --- opening, closing, tabs --------------------------------------------

Platform::ScrollView* ShopManager::ScrollArea() const {
  Platform::SceneObject* holder = shopHolder.Get();
  return holder != nullptr ? holder->GetComponentInChildren<Platform::ScrollView>(true) : nullptr;
}

void ShopManager::OpenShop() {
  QXTOOL::AdManager::Instance().OpenAd("activity_win");
  Banner(false);
  Platform::ScrollView* scroll = ScrollArea();
  // 1 is the top of the list, 0 the bottom.
  if (scroll != nullptr) scroll->SetVerticalNormalizedPosition(1);
  Platform::PreferenceStore& prefs = GetEngine().Prefs();
  // From here on HandleNotificationUpdate looks for something affordable instead of showing the
  // new-shop mark.
  prefs.SetString(Const::HASOPENEDSHOP_PREF, "ok");
  prefs.Save();
  Show(shopNewNotification, false);
  BusSystem::CallSoundPlay(SoundEffects::Button);
  BusSystem::CallShopOpen();
  Show(shopHolder, true);
  OpenTab(0);
  // The holder must be shown and the tab open first: the tutorial step reads screen positions that
  // this layout settles.
  Platform::UiSystem::Of(GetEngine()).Layout();
  GameManager* game = GameManager::Instance();
  if (game != nullptr && game->isTutorial) PointTutorialAtHair();
  Show(shopCharacter, true);
  ShowBody(currentEquipedItems[static_cast<std::size_t>(CollectibleType::Skin)]);
  PlayPreviewIdle();
  if (Platform::SceneObject* preview = shopCharacter.Get()) {
    // A leftover move would carry the preview away from the position set next.
    Platform::Tween::KillTweensOf(*preview);
    preview->GetNode().SetPosition(shopCharacterDefaultPosition);
  }
}

// Scrolls to the tutorial's hair, freezes scrolling and points at it.
void ShopManager::PointTutorialAtHair() {
  ShopItem* hair = FindItem(CollectibleType::Hair, kTutorialHairId);
  if (hair == nullptr) {
    Platform::Log::Warning("ShopManager: the tutorial needs Hair 1 in the catalogue; there is none");
    return;
  }
  Platform::ScrollView* scroll = ScrollArea();
  Platform::RectNode* content = scroll != nullptr ? scroll->content.Get() : nullptr;
  if (content != nullptr) {
    Platform::Rect area = content->ScreenRect();
    float height = area.height;
    // How far below the content's top the item stands.
    float below = area.y + area.height - hair->GetNode().Position().y;
    // An item 500 below the top of content 2000 high gives 1 - 0.25 = 0.75; the clamp keeps an
    // item outside the content in range.
    if (height > 0) scroll->SetVerticalNormalizedPosition(std::clamp(1 - below / height, 0.0f, 1.0f));
    // That share of the content's height is not the share of its travel: a
    // card near the top would be cut by the viewport's edge.
    if (auto* card = hair->GetComponent<Platform::RectNode>()) scroll->BringIntoView(card->ScreenRect());
    // Settles the scroll before the pointer copies the hair's position below.
    Platform::UiSystem::Of(GetEngine()).Layout();
    scroll->SetEnabled(false);
  }
  GameManager* game = GameManager::Instance();
  Platform::SceneObject* tutorial = game != nullptr ? game->shopTutorial.Get() : nullptr;
  if (tutorial == nullptr) return;
  if (Platform::Node* pointer = tutorial->GetNode().Child(1)) {
    pointer->SetPosition(hair->GetNode().Position());
  } else {
    Platform::Log::Warning("ShopManager: the shop tutorial " + tutorial->Path() + " has no pointer (second child)");
  }
  if (auto* animator = tutorial->GetComponent<Platform::Animator>()) animator->Play("Tutorial_tap");
}

void ShopManager::CloseShop() {
  Banner(true);
  GameManager* game = GameManager::Instance();
  // The tutorial keeps the shop open; buying a hair is what ends it.
  if (game != nullptr && game->isTutorial) return;
  Show(shopHolder, false);
  Show(shopCharacter, false);
  BusSystem::CallShopClose();
}

void ShopManager::OpenTab(int index) {
  Banner(false);
  GameManager* game = GameManager::Instance();
  // The tutorial's hair must stay in view, so only tab 0 opens while it runs.
  if (index != 0 && game != nullptr && game->isTutorial) return;
  for (std::size_t i = 0; i < tabList.size(); ++i) {
    if (TabIconSwap* tab = tabList[i].Get()) tab->ToggleTabImages(static_cast<int>(i) == index);
  }
  ExtensionMethods::ActivateAtIndex(shopPages, index);
  // Shown before UpdateRandomUnlockButton runs, because that call only hides the button, when
  // nothing is left to draw.
  Show(unlockRandomButton, index != 0);
  Show(FreeButton, index == 1);
  // Tab 1 sells skins; every other tab sets the button up for guys, even tab 0 where it is hidden.
  UpdateRandomUnlockButton(index == 1 ? CollectibleType::Skin : CollectibleType::Guy);
  BusSystem::CallSoundPlay(SoundEffects::Button);
}

void ShopManager::ShowSpecialOffers() {
  if (QXTOOL::SpecialOffers* offers = spcialOffers.Get()) {
    offers->Object().SetActive(true);
    return;
  }
  Platform::Log::Warning("ShopManager: no special-offers screen to show");
}

// --- random unlocks ----------------------------------------------------

void ShopManager::UpdateRandomUnlockButton(CollectibleType type) {
  if (type != CollectibleType::Skin && type != CollectibleType::Guy) return;
  int count = 0;
  int owned = 0;
  for (const auto& ref : shopItems) {
    ShopItem* item = ref.Get();
    if (item == nullptr || item->data.ItemType() != type) continue;
    ++count;
    if (item->isUnlocked()) ++owned;
  }
  // Also true when the catalogue has no entry of this type, 0 of 0.
  if (owned == count) Show(unlockRandomButton, false);
  bool skins = type == CollectibleType::Skin;
  // The price grows with what is owned: with a specialCost of 500 and three skins owned it is
  // 1500, after the next draw 2000. Free entries count as owned.
  _totalCost = owned * (skins ? specialCost : boysCost);
  if (Platform::Text* price = unlockRandomButtonText.Get()) price->SetText(std::to_string(_totalCost));
  Platform::Image* icon = unlockRandomButtonImage.Get();
  if (const ChestDataSO* chest = chestData.Get(); icon != nullptr && chest != nullptr) {
    icon->SetSprite(skins ? chest->diamondSprite : chest->cashSprite);
  }
  Platform::SceneObject* holder = unlockRandomButton.Get();
  Platform::Button* button = holder != nullptr ? holder->GetComponent<Platform::Button>() : nullptr;
  if (button == nullptr) return;
  // Each tab change and draw sets the button up anew; a listener left from before would sell the
  // other type, or charge twice.
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener([self = Platform::Ref<ShopManager>(this), type] {
    if (ShopManager* shop = self.Get()) shop->TapRandomUnlock(type);
  });
}

void ShopManager::TapRandomUnlock(CollectibleType type) {
  // Everything may have been granted another way while the tab stayed open:
  // then there is nothing to sell, and nothing is charged.
  if (LockedIds(type).empty()) {
    Platform::Log::Warning(std::string("ShopManager: random unlock refused, no ") +
                           std::string(Platform::EnumName(type)) + " is locked any more");
    Show(unlockRandomButton, false);
    return;
  }
  bool skins = type == CollectibleType::Skin;
  CurrencyType currency = skins ? CurrencyType::HC : CurrencyType::SC;
  CurrencyManager* wallet = CurrencyManager::Instance();
  // Charges the total last shown on the button, not a fresh count.
  if (wallet == nullptr || !wallet->HasCurrency(currency, static_cast<float>(_totalCost))) {
    Hint(skins ? "钻石不足" : "爱心不足");
    return;
  }
  // Keeps the payment and the grant in one save until the function ends.
  Platform::PreferenceStore::Batch purchase(GetEngine().Prefs());
  BusSystem::CallUpdateCurrency(currency, static_cast<float>(-_totalCost));
  UnlockRandomItem(type);
}

void ShopManager::UnlockRandomItem(CollectibleType type) {
  std::vector<int> ids = LockedIds(type);
  if (!ids.empty()) {
    ExtensionMethods::ShuffleMe(ids);
    if (ShopItem* item = FindItem(type, ids.front())) item->CompleteBuy();
  }
  // The owned count has changed, and with it the price.
  UpdateRandomUnlockButton(type);
}

int ShopManager::GetAvailableRareSkinIndex() {
  std::vector<int> ids = LockedIds(CollectibleType::Skin);
  if (ids.empty()) return -1;
  // A draw is remembered so that the skin announced is the one UnlockRandomRareSkin grants.
  if (foundPatternIndex != -1) return foundPatternIndex;
  ExtensionMethods::ShuffleMe(ids);
  // The index is the skin id less 1: skin 4 is index 3, and the grant adds the 1 back. -1 is kept
  // for no draw.
  foundPatternIndex = ids.front() - 1;
  return foundPatternIndex;
}

void ShopManager::UnlockRandomRareSkin() {
  if (LockedIds(CollectibleType::Skin).empty()) {
    BusSystem::CallUpdateCurrency(CurrencyType::SC, kChestCashInstead);
    return;
  }
  // A prize opened before anyone asked what it is still has to be a skin.
  if (foundPatternIndex == -1) GetAvailableRareSkinIndex();
  if (ShopItem* skin = FindItem(CollectibleType::Skin, foundPatternIndex + 1)) {
    skin->CompleteBuy();
  } else {
    Platform::Log::Error("ShopManager: the chest's rare skin " + std::to_string(foundPatternIndex + 1) +
                         " is not in the catalogue");
  }
  BusSystem::CallShopClose();
  // Forgotten so that the next chest draws afresh.
  foundPatternIndex = -1;
}

// Item 5 is preferred while locked: of locked 2, 5 and 7 it returns 5, of 2 and 7 in that order it
// returns 2, and with none locked an empty reference.
Platform::Ref<ShopItem> ShopManager::GetShopItem(CollectibleType type) const {
  ShopItem* first = nullptr;
  for (const auto& ref : shopItems) {
    ShopItem* item = ref.Get();
    if (item == nullptr || item->data.ItemType() != type || item->isUnlocked()) continue;
    if (item->data.ID() == 5) return item;
    if (first == nullptr) first = item;
  }
  return first;
}

// --- offers and videos -------------------------------------------------

void ShopManager::BuyIAPBundle(int index) {
  static constexpr CollectibleType kPieces[kBundlePieceCount] = {CollectibleType::Hair, CollectibleType::Dress,
                                                                 CollectibleType::Legs, CollectibleType::Shoes,
                                                                 CollectibleType::Accessory};
  int pieceId = 0;
  // Each bundle has one id shared by its five pieces: bundle 1 is Hair 7, Dress 7, Legs 7, Shoes 7
  // and Accessory 7. Other indexes grant nothing.
  switch (index) {
    case 0:
      pieceId = 9;
      break;
    case 1:
      pieceId = 7;
      break;
    case 2:
      pieceId = 11;
      break;
    default:
      return;
  }
  // The five grants belong to one save, so that a kill halfway does not leave half a bundle.
  Platform::PreferenceStore::Batch bundle(GetEngine().Prefs());
  for (CollectibleType type : kPieces) {
    if (ShopItem* piece = FindItem(type, pieceId)) {
      // Wears the piece as well, so the player ends up in the whole set.
      piece->CompleteBuy();
    } else {
      Platform::Log::Error("ShopManager: bundle " + std::to_string(index) + " holds " +
                           std::string(Platform::EnumName(type)) + " " + std::to_string(pieceId) +
                           ", which the catalogue has not");
    }
  }
  // Bundles 1 and 2 include the no-ads purchase, which IAPManager records when it hears this.
  if (index != 0) BusSystem::CallShopBuyNoAds();
}

void ShopManager::RemoveIAPItems() {
  for (const auto& ref : shopItems) {
    ShopItem* item = ref.Get();
    if (item == nullptr || item->data.CostType() != CurrencyType::IAP || !item->isUnlocked()) continue;
    auto slot = static_cast<std::size_t>(item->data.ItemType());
    // A worn item is taken off before it is locked: paid Hair 9 leaves the Hair slot at 0, while
    // another hair being worn stays.
    if (slot < currentEquipedItems.size() && currentEquipedItems[slot] == item->data.ID())
      currentEquipedItems[slot] = 0;
    item->RestorePurchase();
  }
  // UpdateItems does not save, so the cleared slots are written here.
  SerializeEquiped();
  UpdateItems();
}

void ShopManager::UpdateIsUnloocked() {
  for (const auto& ref : shopItems) {
    if (ShopItem* item = ref.Get()) item->Init();
  }
}

void ShopManager::RequestAdChest() {
  QXTOOL::AdManager::Instance().OpenAd(
      "dj_tavo",
      [](bool success) {
        // Nothing of the manager is captured, so it may be gone when the video ends.
        if (!success) return;
        if (AdsManager* dispatcher = AdsManager::Instance())
          dispatcher->ShowRewardedVideo(RewardedVideoPlacement::Chest);
      },
      &Object());
}

void ShopManager::RequestAdReward() {
  QXTOOL::AdManager::Instance().OpenAd(
      "gift_tavo",
      [](bool success) {
        if (!success) return;
        if (AdsManager* dispatcher = AdsManager::Instance())
          dispatcher->ShowRewardedVideo(RewardedVideoPlacement::Shop);
      },
      &Object());
}

void ShopManager::HandleRewardedShop(int rewardAmount) {
  // The amount is credited as HC, the currency shown as diamonds.
  BusSystem::CallUpdateCurrency(CurrencyType::HC, static_cast<float>(rewardAmount));
}

void ShopManager::HandleNotificationUpdate() {
  // Until the first OpenShop only the new-shop mark is dealt with.
  if (!GetEngine().Prefs().HasKey(Const::HASOPENEDSHOP_PREF)) {
    Show(shopNewNotification, true);
    return;
  }
  CurrencyManager* wallet = CurrencyManager::Instance();
  bool affordable = false;
  for (const auto& ref : shopItems) {
    ShopItem* item = ref.Get();
    // Entries with no price, owned or free cannot be a reason to come and buy.
    if (item == nullptr || item->data.Cost() == 0 || item->isUnlocked() || item->isFree) continue;
    if (wallet != nullptr && wallet->HasCurrency(item->data.CostType(), item->data.Cost())) {
      affordable = true;
      break;
    }
  }
  Show(shopNotification, affordable);
}

void ShopManager::FinishTutorial() {
  // Undoes the scroll freeze from PointTutorialAtHair.
  if (Platform::ScrollView* scroll = ScrollArea()) scroll->SetEnabled(true);
  GameManager* game = GameManager::Instance();
  if (game != nullptr) Show(game->shopTutorial, false);
}

}  // namespace GlamDash
