/*
 * Runs the cycle from menu to level to end screen and back. StartLevel announces the start on
 * BusSystem and hides the menu; HandleLevelDone raises the win or lose screen; both win claims
 * pass through ClaimAndLeave, which credits the reward, brings the menu back and announces the
 * next load, after which three keys open the chest room. Currency changes go out as bus calls, and
 * handlers subscribed in OnEnable redraw counters and icons. Panel visibility doubles as state: a
 * hidden win screen means the reward is claimed, a hidden chest room ends the visit.
 */
#include "screens/UIManager.h"

#include <algorithm>

#include "core/BusSystem.h"
#include "core/Coin.h"
#include "core/CurrencyManager.h"
#include "core/ExtensionMethods.h"
#include "core/GameManager.h"
#include "core/GameTypeNames.h"
#include "core/RemoteConfig.h"
#include "core/TJ.h"
#include "platform/animation/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/diagnostics/Log.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Text.h"
#include "publisher/AdManager.h"
#include "publisher/AdsManager.h"
#include "screens/ChestDataSO.h"
#include "screens/ChestItem.h"
#include "screens/HintPanel.h"
#include "screens/MainMenu.h"
#include "screens/ScreenServices.h"

namespace GlamDash {

namespace {

// Shields are offered from the seventh level on (currentLevel 6).
constexpr int kFirstShieldLevel = 6;
// Keys needed before the chest room opens after a claim or at the first frame.
constexpr int kKeysForChests = 3;
constexpr int kShownKeyIcons = 3;
constexpr int kClaimCoins = 10;
constexpr int kRewardMultiplier = 3;
constexpr float kPickupFlight = 0.5f;
// Taken once from the shorter side of the grid, before that side is split into kChestsPerRow
// cells.
constexpr float kChestGridMargin = 100;
constexpr int kChestsPerRow = 3;

std::string LevelLabel(int level) { return "关卡 " + std::to_string(level); }

// A label that resolves to null is skipped, so callers can write to labels the scene leaves unset.
void SetText(const Platform::Ref<Platform::Text>& label, const std::string& text) {
  if (Platform::Text* shown = label.Get()) shown->SetText(text);
}

// Without a RemoteConfig the reward is 0: the claim then credits nothing, though its coins still
// fly.
int CashReward() {
  RemoteConfig* config = RemoteConfig::Instance();
  return config != nullptr ? config->GetRemoteValue(RemoteParameter::CashReward) : 0;
}

// A missing wallet counts as holding no keys, so the chest room stays closed.
bool HoldsKeysForChests() {
  CurrencyManager* wallet = CurrencyManager::Instance();
  return wallet != nullptr && wallet->HasCurrency(CurrencyType::Key, kKeysForChests);
}

}  // namespace

// The strings are the names under which the fields and operations are registered. They do not
// follow a renamed C++ member by themselves, so whatever refers to an entry by name depends on the
// string staying as it is.
void UIManager::Reflect(Platform::ClassBuilder<UIManager>& c) {
  c.Field("character", &UIManager::character)
      .Field("coinContainer", &UIManager::coinContainer)
      .Field("coinSpawnOrigin", &UIManager::coinSpawnOrigin)
      .Field("coinsText", &UIManager::coinsText)
      .Field("diamondsText", &UIManager::diamondsText)
      .Field("coinToSpawn", &UIManager::coinToSpawn)
      .Field("continueButton", &UIManager::continueButton)
      .Field("endScreenLose", &UIManager::endScreenLose)
      .Field("endScreenWin", &UIManager::endScreenWin)
      .Field("levelText", &UIManager::levelText)
      .Field("mainMenuPanel", &UIManager::mainMenuPanel)
      .Field("startButton", &UIManager::startButton)
      .Field("shieldBuyPanel", &UIManager::shieldBuyPanel)
      .Field("shieldCostText", &UIManager::shieldCostText)
      .Field("maxSheilds", &UIManager::maxSheilds)
      .Field("shieldCost", &UIManager::shieldCost)
      .Field("currentShields", &UIManager::currentShields)
      .Field("chestPanel", &UIManager::chestPanel)
      .Field("chestItemsList", &UIManager::chestItemsList)
      .Field("moreKeysButton", &UIManager::moreKeysButton)
      .Field("continueChestButton", &UIManager::continueChestButton)
      .Field("chestKeyList", &UIManager::chestKeyList)
      .Field("bestRewardImage", &UIManager::bestRewardImage)
      .Field("chestData", &UIManager::chestData)
      .Field("chestBestPanel", &UIManager::chestBestPanel)
      .Field("chestBestImage", &UIManager::chestBestImage)
      .Field("chestsOpened", &UIManager::chestsOpened)
      .Field("keysHolder", &UIManager::keysHolder)
      .Field("activeKeys", &UIManager::activeKeys)
      .Field("chestPanelIsClosing", &UIManager::chestPanelIsClosing)
      .Field("ChestActive", &UIManager::ChestActive)
      .Op("StartLevel", &UIManager::StartLevel)
      .Op("BuyNewShield", &UIManager::BuyNewShield)
      .Op("SetYuans", &UIManager::SetYuans)
      .Op("SetHT", &UIManager::SetHT)
      .Op("ButUserAgreement", &UIManager::ButUserAgreement)
      .Op("ButPrivacyPolicy", &UIManager::ButPrivacyPolicy)
      .Op("LevelEndContinue", &UIManager::LevelEndContinue)
      .Op("LevelEndContinueAds", &UIManager::LevelEndContinueAds)
      .Op("OpenChestPanel", &UIManager::OpenChestPanel)
      .Op("CloseChestPanel", &UIManager::CloseChestPanel)
      .Op("HandleLevelDone", &UIManager::HandleLevelDone)
      .Op("HandleUpdateCurrency", &UIManager::HandleUpdateCurrency)
      .Op("HandleNewLevelLoad", &UIManager::HandleNewLevelLoad)
      .Op("HandleNewLevelStart", &UIManager::HandleNewLevelStart)
      .Op("HandleRewardedEndgame", &UIManager::HandleRewardedEndgame)
      .Op("HandleRewardedChest", &UIManager::HandleRewardedChest)
      .Op("HandleNewCurrency", &UIManager::HandleNewCurrency)
      .Op("HandleChestOpen", &UIManager::HandleChestOpen)
      .Op("HandleChestBest", &UIManager::HandleChestBest)
      .Op("CloseShop", &UIManager::CloseShop)
      .Op("OpenShop", &UIManager::OpenShop)
      .Op("SpawnCoin", &UIManager::SpawnCoin)
      .Op("SpawnCollectibleSprite", &UIManager::SpawnCollectibleSprite)
      .Op("KeyCollectEffect", &UIManager::KeyCollectEffect)
      .Op("DiamondCollectEffect", &UIManager::DiamondCollectEffect);
}

// --- helpers ---------------------------------------------------------------

void UIManager::SetShown(const Platform::ObjectRef& object, bool shown) {
  // A reference that resolves to null is passed over, so a panel missing from the scene does not
  // stop the steps that follow.
  if (Platform::SceneObject* live = object.Get()) live->SetActive(shown);
}

// A reference that resolves to null reads as hidden. GetChestsActive relies on this: its wait ends
// even when there is no chest room.
bool UIManager::IsShown(const Platform::ObjectRef& object) {
  Platform::SceneObject* live = object.Get();
  return live != nullptr && live->ActiveSelf();
}

// Falls back to the zero vector when the object is gone, so pickups then start or land at the
// origin.
Platform::Vec3 UIManager::PositionOf(const Platform::ObjectRef& object) {
  Platform::SceneObject* live = object.Get();
  return live != nullptr ? live->GetNode().Position() : Platform::Vec3{};
}

// Calls each for the entries that are alive and carry a ChestItem and skips the rest, in the
// current order of chestItemsList, which OpenChestPanel shuffles.
template <class F>
void UIManager::ForEachChest(F each) {
  for (const Platform::ObjectRef& entry : chestItemsList) {
    Platform::SceneObject* object = entry.Get();
    if (ChestItem* chest = object != nullptr ? object->GetComponent<ChestItem>() : nullptr) each(*chest);
  }
}

void UIManager::ShowLevelNumber() {
  GameManager* game = GameManager::Instance();
  // currentLevel counts from zero and the label from one: currentLevel 6 reads as level 7. Without
  // a GameManager the label says 1.
  SetText(levelText, LevelLabel((game != nullptr ? game->currentLevel : 0) + 1));
}

// Shows the price of the next shield, which grows with those already bought: with shieldCost 30 it
// reads 30, then 60, then 90. BuyNewShield charges by the same formula, so the two must change
// together.
void UIManager::SetShieldPrice() { SetText(shieldCostText, std::to_string(shieldCost * (currentShields + 1))); }

// --- life cycle ------------------------------------------------------------

void UIManager::OnEnable() {
  // Each subscription here needs its counterpart in OnDisable. The bus is given this component
  // itself, so an entry left behind would keep calling it after it is switched off.
  BusSystem::OnLevelDone.Subscribe(this, &UIManager::HandleLevelDone);
  BusSystem::OnUpdateCoins.Subscribe(this, &UIManager::HandleUpdateCurrency);
  BusSystem::OnNewLevelLoad.Subscribe(this, &UIManager::HandleNewLevelLoad);
  BusSystem::OnNewLevelStart.Subscribe(this, &UIManager::HandleNewLevelStart);
  BusSystem::OnRewardedEndgame.Subscribe(this, &UIManager::HandleRewardedEndgame);
  BusSystem::OnRewardedChest.Subscribe(this, &UIManager::HandleRewardedChest);
  BusSystem::OnUpdateCurrency.Subscribe(this, &UIManager::HandleNewCurrency);
  BusSystem::OnChestOpen.Subscribe(this, &UIManager::HandleChestOpen);
  BusSystem::OnChestSkinWin.Subscribe(this, &UIManager::HandleChestBest);
  BusSystem::OnShopClose.Subscribe(this, &UIManager::CloseShop);
  BusSystem::OnShopOpen.Subscribe(this, &UIManager::OpenShop);
}

// Mirrors OnEnable entry by entry; a handler added there must be removed here too, or enabling the
// component again would subscribe it a second time.
void UIManager::OnDisable() {
  BusSystem::OnLevelDone.Unsubscribe(this, &UIManager::HandleLevelDone);
  BusSystem::OnUpdateCoins.Unsubscribe(this, &UIManager::HandleUpdateCurrency);
  BusSystem::OnNewLevelLoad.Unsubscribe(this, &UIManager::HandleNewLevelLoad);
  BusSystem::OnNewLevelStart.Unsubscribe(this, &UIManager::HandleNewLevelStart);
  BusSystem::OnRewardedEndgame.Unsubscribe(this, &UIManager::HandleRewardedEndgame);
  BusSystem::OnRewardedChest.Unsubscribe(this, &UIManager::HandleRewardedChest);
  BusSystem::OnUpdateCurrency.Unsubscribe(this, &UIManager::HandleNewCurrency);
  BusSystem::OnChestOpen.Unsubscribe(this, &UIManager::HandleChestOpen);
  BusSystem::OnChestSkinWin.Unsubscribe(this, &UIManager::HandleChestBest);
  BusSystem::OnShopClose.Unsubscribe(this, &UIManager::CloseShop);
  BusSystem::OnShopOpen.Unsubscribe(this, &UIManager::OpenShop);
}

void UIManager::OnFirstFrame() {
  TJ::inst().app_loading_show();
  TJ::inst().app_home_show();
  ShowLevelNumber();
  // A player who left with three keys finds the chest room at the next start.
  OpenChestRoomIfKeys();
}

// --- start screen ----------------------------------------------------------

void UIManager::StartLevel() {
  GameManager* game = GameManager::Instance();
  // isTutorial is raised by ShowShopTutorialOnSecondLevel. Starting a level ends that tutorial:
  // its object is hidden and its end announced before the level start goes out.
  if (game != nullptr && game->isTutorial) {
    SetShown(game->shopTutorial, false);
    BusSystem::CallTutorialDone();
  }
  BusSystem::CallSoundPlay(SoundEffects::Button);
  // Also reaches HandleNewLevelStart here, which replaces the shield offer with the key icons.
  BusSystem::CallNewLevelStart();
  SetShown(mainMenuPanel, false);
  ShowLevelNumber();
  ScreenServices::SetHT(false);
  TJ::inst().StartGame();
}

// Closes the shield offer first and opens it again only from kFirstShieldLevel on, so an offer
// left open from an earlier level does not linger. The key icons are hidden until
// HandleNewLevelStart shows them.
void UIManager::HandleNewLevelLoad() {
  SetShown(shieldBuyPanel, false);
  SetShieldPrice();
  GameManager* game = GameManager::Instance();
  if (game != nullptr && game->currentLevel >= kFirstShieldLevel) {
    // Shields are counted per level. The count must drop to 0 before the price is written again,
    // or the label would keep the price reached in the last level.
    currentShields = 0;
    if (Platform::SceneObject* offer = shieldBuyPanel.Get()) {
      if (auto* buy = offer->GetComponentInChildren<Platform::Button>(true)) buy->interactable = true;
    }
    SetShieldPrice();
    SetShown(shieldBuyPanel, true);
    if (Platform::Text* price = shieldCostText.Get()) price->Object().SetActive(true);
  }
  SetShown(keysHolder, false);
}

void UIManager::HandleNewLevelStart() {
  SetShown(shieldBuyPanel, false);
  SetShown(keysHolder, true);
  CurrencyManager* wallet = CurrencyManager::Instance();
  int keys = wallet != nullptr ? wallet->keys : 0;
  // Bounded by the list as well as by three, so a short activeKeys is logged rather than read past
  // its end.
  int icons = std::min(kShownKeyIcons, static_cast<int>(activeKeys.size()));
  if (icons < kShownKeyIcons) Platform::Log::Error("UIManager: activeKeys holds fewer than three key icons");
  // Sets every icon both ways, which also clears leftovers from the last level: with 2 keys, icons
  // 0 and 1 show and icon 2 hides. More than three keys still show three.
  for (int i = 0; i < icons; ++i) SetShown(activeKeys[i], i < keys);
}

// Sells one shield at the current price. Lacking the money, or the wallet itself, brings up the
// hint and leaves the count and price as they were.
void UIManager::BuyNewShield() {
  int price = shieldCost * (currentShields + 1);
  SetText(shieldCostText, std::to_string(price));
  CurrencyManager* wallet = CurrencyManager::Instance();
  if (wallet != nullptr && wallet->HasCurrency(CurrencyType::SC, static_cast<float>(price))) {
    // A spend travels as a negative amount over the same bus call that credits rewards; price 60
    // is sent as -60.
    BusSystem::CallUpdateCurrency(CurrencyType::SC, static_cast<float>(-price));
    BusSystem::CallGuySpawn();
    // Counted before the label is rewritten, so the label moves on to the price of the next
    // shield.
    ++currentShields;
    SetShieldPrice();
  } else if (HintPanel* hints = HintPanel::Instance()) {
    hints->Show("爱心不足");
  }
  // With the default limit of 3 the offer closes after the third purchase, 30 + 60 + 90 = 180 in
  // all.
  if (currentShields == maxSheilds) SetShown(shieldBuyPanel, false);
}

void UIManager::SetYuans(bool value) { ScreenServices::SetYuans(value); }

void UIManager::SetHT(bool value) { ScreenServices::SetHT(value); }

void UIManager::ButUserAgreement() { ScreenServices::ButUserAgreement(); }

void UIManager::ButPrivacyPolicy() { ScreenServices::ButPrivacyPolicy(); }

// The menu gives way to the shop and CloseShop brings it back; both run from bus events, whoever
// opened the shop.
void UIManager::OpenShop() { SetShown(mainMenuPanel, false); }

void UIManager::CloseShop() { SetShown(mainMenuPanel, true); }

// --- counters and flying pickups -------------------------------------------

void UIManager::HandleUpdateCurrency() {
  // Reads both totals afresh from the wallet instead of adding up changes, so a repeated event
  // does no harm: SC goes to the coin label, HC to the diamond label.
  CurrencyManager* wallet = CurrencyManager::Instance();
  if (wallet == nullptr) return;
  SetText(coinsText, wallet->GetCurrencyAmount(CurrencyType::SC));
  SetText(diamondsText, wallet->GetCurrencyAmount(CurrencyType::HC));
}

// Turns a currency change into pictures. Gained diamonds and keys fly from the heroine to their
// counter; a spent key takes an icon away. Spent diamonds and any SC change draw nothing here, as
// the totals are written by HandleUpdateCurrency.
void UIManager::HandleNewCurrency(CurrencyType costType, float amount) {
  if (costType == CurrencyType::HC && amount > 0) {
    Platform::Text* counter = diamondsText.Get();
    SpawnCollectibleSprite(CurrencyType::HC, counter != nullptr ? counter->GetNode().Position() : Platform::Vec3{});
  } else if (costType == CurrencyType::Key && amount > 0) {
    SpawnCollectibleSprite(CurrencyType::Key, PositionOf(keysHolder));
  } else if (costType == CurrencyType::Key) {
    // A key spent: the last icon shown goes at once.
    for (auto icon = activeKeys.rbegin(); icon != activeKeys.rend(); ++icon) {
      if (!IsShown(*icon)) continue;
      SetShown(*icon, false);
      break;
    }
  }
}

// Returns null when there is no template, so callers check before use. Without a container the
// copy is made with no parent node given.
Platform::SceneObject* UIManager::CloneCoin() {
  Platform::SceneObject* original = coinToSpawn.Get();
  if (original == nullptr) {
    Platform::Log::Error("UIManager: no coin template to clone");
    return nullptr;
  }
  // Made in its container: shown there first, it is laid out alone rather
  // than with the whole screen.
  Platform::SceneObject* container = coinContainer.Get();
  return GetEngine().Clone(*original, container != nullptr ? &container->GetNode() : nullptr, true);
}

// Flies a diamond or key picture to the target in half a second, then lets the matching effect
// run. Other currencies are turned away before anything is cloned; level-end coins go through
// SpawnCoin instead.
void UIManager::SpawnCollectibleSprite(CurrencyType costType, Platform::Vec3 target) {
  if (costType != CurrencyType::HC && costType != CurrencyType::Key) return;
  Platform::SceneObject* sprite = CloneCoin();
  if (sprite == nullptr) return;
  Platform::Vec3 start;
  Platform::Camera* camera = Platform::Camera::MainOf(GetEngine());
  // The heroine stands in the world while the sprite lives on the screen, so her position is
  // converted first. Without a camera or heroine the flight starts at the origin.
  if (camera != nullptr && character) start = camera->WorldToScreenPoint(PositionOf(character));
  sprite->GetNode().SetPosition({start.x, start.y, 0});
  sprite->GetNode().SetLocalScale(Platform::Vec3::One());
  ChestDataSO* pictures = chestData.Get();
  if (auto* image = sprite->GetComponent<Platform::Image>(); image != nullptr && pictures != nullptr) {
    image->SetSprite(costType == CurrencyType::HC ? pictures->diamondSprite : pictures->keySprite);
  }
  // The flight outlasts this call, and the screens or the sprite may be gone when it ends. The
  // callback therefore holds references and resolves them on arrival instead of keeping raw
  // pointers.
  Platform::Ref<UIManager> self(this);
  Platform::ObjectRef flying(sprite);
  bool isKey = costType == CurrencyType::Key;
  Platform::Tween::Move(*sprite, target, kPickupFlight)
      .SetEase(Platform::Ease::InCubic)
      .OnComplete([self, flying, isKey] {
        if (UIManager* screens = self.Get()) {
          if (isKey) {
            screens->KeyCollectEffect();
          } else {
            screens->DiamondCollectEffect();
          }
        }
        // Outside the check on the screens, and through the sprite's own engine, so the sprite is
        // removed even when this component no longer exists.
        if (Platform::SceneObject* done = flying.Get()) done->GetEngine().Destroy(done);
      });
}

// Lights the first hidden icon and stops, so each key that lands adds one icon from the front.
// HandleNewCurrency removes from the back, which keeps the lit icons together. With all of them
// lit nothing happens.
void UIManager::KeyCollectEffect() {
  for (const Platform::ObjectRef& icon : activeKeys) {
    if (IsShown(icon)) continue;
    SetShown(icon, true);
    Platform::Tween::PunchScale(icon, {1.2f, 1.2f, 1.2f}, 0.5f, 1, 1);
    return;
  }
}

void UIManager::DiamondCollectEffect() {
  Platform::Text* counter = diamondsText.Get();
  if (counter == nullptr) return;
  // Diamonds can land while the last punch is still running. Killing it may leave the counter at
  // an in-between scale, so the scale goes back to one before the next punch; otherwise the
  // counter could drift in size.
  Platform::Tween::KillTweensOf(counter->GetNode());
  counter->GetNode().SetLocalScale(Platform::Vec3::One());
  Platform::Tween::PunchScale(counter->GetNode(), {1.3f, 1.3f, 1.3f}, 0.5f, 1, 1);
}

// Places a coin and hands its flight to the Coin component, with the coin counter as its goal. It
// credits nothing; the money is booked in ClaimAndLeave.
void UIManager::SpawnCoin(Platform::Vec3 pos) {
  Platform::SceneObject* coin = CloneCoin();
  if (coin == nullptr) return;
  coin->GetNode().SetPosition(pos);
  Platform::Text* counter = coinsText.Get();
  if (Coin* flight = coin->GetComponent<Coin>(); flight != nullptr && counter != nullptr) {
    flight->InitEndLevel(&counter->Object());
  }
}

// --- level end -------------------------------------------------------------

void UIManager::HandleLevelDone(bool isWin) {
  // A loss only raises its screen. A win also starts the sequence that holds back the claim
  // button.
  if (!isWin) {
    SetShown(endScreenLose, true);
    return;
  }
  SetShown(endScreenWin, true);
  StartSequence(DelayContinueButton());
}

// Keeps the claim button hidden for the first second of the win screen. The label is written while
// it is hidden and shows the plain reward, not the tripled one.
Platform::Sequence UIManager::DelayContinueButton() {
  SetShown(continueButton, false);
  if (Platform::SceneObject* claim = continueButton.Get()) {
    if (auto* label = claim->GetComponentInChildren<Platform::Text>(true)) {
      label->SetText("领取 " + std::to_string(CashReward()));
    }
  }
  co_await Platform::WaitSeconds(1);
  SetShown(continueButton, true);
}

// Credits cash and flies coins; the two numbers are independent, as the coins are only for show.
// The win screen must be hidden here, since LevelEndContinueAds takes a hidden win screen as the
// sign that the reward is claimed.
void UIManager::ClaimAndLeave(int cash, int coins) {
  BusSystem::CallUpdateCurrency(CurrencyType::SC, static_cast<float>(cash));
  Platform::Vec3 origin = PositionOf(coinSpawnOrigin);
  for (int i = 0; i < coins; ++i) SpawnCoin(origin);
  BusSystem::CallSoundStop();
  SetShown(endScreenWin, false);
  SetShown(endScreenLose, false);
  SetShown(mainMenuPanel, true);
  BusSystem::CallNewLevelLoad();
  // Comes after the load call so that a change of currentLevel made during that call reaches the
  // label.
  ShowLevelNumber();
}

void UIManager::OpenChestRoomIfKeys() {
  if (HoldsKeysForChests()) OpenChestPanel();
}

// Acts only at currentLevel 1, the second level counted from zero. isTutorial is raised even if
// the tutorial object is missing, and StartLevel reads it to announce the end of the tutorial.
void UIManager::ShowShopTutorialOnSecondLevel() {
  GameManager* game = GameManager::Instance();
  if (game == nullptr || game->currentLevel != 1) return;
  if (Platform::SceneObject* tutorial = game->shopTutorial.Get()) {
    tutorial->SetActive(true);
    if (auto* animator = tutorial->GetComponent<Platform::Animator>()) animator->Play("Tutorial_Drag");
  }
  game->isTutorial = true;
}

// The reward is booked before the ad is asked for, so the claim does not depend on how the ad
// ends. The chest room check follows ClaimAndLeave, which has by then brought the menu back for
// the room to open over.
void UIManager::LevelEndContinue(const std::string& value) {
  ClaimAndLeave(CashReward(), kClaimCoins);
  BusSystem::CallSoundPlay(SoundEffects::Button);
  OpenChestRoomIfKeys();
  if (!value.empty()) QXTOOL::AdManager::Instance().OpenAd(value);
  ShowShopTutorialOnSecondLevel();
}

// Nothing is credited until the video reports success, which may be long after this call returns.
// With a cash reward of 50, success credits 150 and flies 30 coins, then goes on as the plain
// claim does.
void UIManager::LevelEndContinueAds() {
  Platform::Ref<UIManager> self(this);
  QXTOOL::AdManager::Instance().OpenAd(
      "double_tavo",
      [self](bool success) {
        // The screens may have been destroyed while the video played; there is then nobody left to
        // credit.
        UIManager* screens = self.Get();
        if (screens == nullptr) return;
        if (!success) {
          // The gateway has told the player; the claim and X3 stay as they were.
          Platform::Log::Info("UIManager: the double_tavo video failed; nothing credited, the win screen stays");
          return;
        }
        if (!IsShown(screens->endScreenWin)) {
          // A second video asked for while the first played: one claim only.
          Platform::Log::Info("UIManager: a double_tavo video ended after the win screen was left; nothing more credited");
          return;
        }
        screens->ClaimAndLeave(kRewardMultiplier * CashReward(), kRewardMultiplier * kClaimCoins);
        if (AdsManager* rewards = AdsManager::Instance()) rewards->ShowRewardedVideo(RewardedVideoPlacement::Endgame);
        screens->OpenChestRoomIfKeys();
        screens->ShowShopTutorialOnSecondLevel();
      },
      &Object());
}

void UIManager::HandleRewardedEndgame(int /*multiplier*/) {
  // The tripled reward was credited with the claim itself.
}

// --- chest room ------------------------------------------------------------

void UIManager::OpenChestPanel() {
  // Prepares the whole room while it may still be hidden, then shows it and wakes the chests.
  // MainMenu::Chests stays true from here until GetChestsActive sees the room closed. chestsOpened
  // is not touched: CloseChestPanel has already put it back to 0.
  Platform::Log::Info("打开宝箱");
  MainMenu::Chests = true;
  chestPanelIsClosing = false;
  ForEachChest([](ChestItem& chest) { chest.ResetChest(); });
  BusSystem::CallSoundStop();
  // Only the list is shuffled here; the sibling indexes set below carry the new order over to the
  // objects on screen.
  ExtensionMethods::ShuffleMe(chestItemsList);
  Platform::SceneObject* room = chestPanel.Get();
  if (room == nullptr) {
    Platform::Log::Error("UIManager: no chest room to open");
    return;
  }
  if (auto* grid = room->GetComponentInChildren<Platform::GridLayoutGroup>(true)) {
    Platform::Vec2 size = Platform::RectNode::Ensure(grid->Object())->Size();
    // Square cells, three to the shorter side: a grid of 700 by 900 gives (700 - 100) / 3 = 200.
    float side = (std::min(size.x, size.y) - kChestGridMargin) / kChestsPerRow;
    grid->SetCellSize({side, side});
  }
  for (std::size_t i = 0; i < chestItemsList.size(); ++i) {
    if (Platform::SceneObject* chest = chestItemsList[i].Get()) chest->GetNode().SetSiblingIndex(static_cast<int>(i));
  }
  room->SetActive(true);
  Platform::Canvas::ForceUpdateCanvases();
  SetShown(moreKeysButton, false);
  SetShown(continueChestButton, false);
  // Starts at zero scale so that the tween in HandleChestOpen can grow it into view.
  if (Platform::SceneObject* leave = continueChestButton.Get()) leave->GetNode().SetLocalScale({0, 0, 0});
  ForEachChest([](ChestItem& chest) { chest.ActivateChest(); });
  int rare = ScreenServices::GetAvailableRareSkinIndex();
  Platform::Log::Info(std::to_string(rare));
  ChestDataSO* pictures = chestData.Get();
  if (Platform::Image* best = bestRewardImage.Get(); best != nullptr && pictures != nullptr) {
    // -1 means no rare skin is left; the cash picture then stands as the best reward, and
    // RareSprite is not asked for that index.
    best->SetSprite(rare == -1 ? pictures->cashSprite : pictures->RareSprite(rare));
  }
  for (const Platform::ObjectRef& icon : chestKeyList) SetShown(icon, true);
}

// Counts openings in three rounds of three. After the 3rd and 6th the chests are switched off and
// the player may get more keys or leave; after the 9th leaving is the only choice. Each opening
// also puts out the last lit key icon in the room.
void UIManager::HandleChestOpen() {
  ++chestsOpened;
  for (auto icon = chestKeyList.rbegin(); icon != chestKeyList.rend(); ++icon) {
    if (!IsShown(*icon)) continue;
    SetShown(*icon, false);
    break;
  }
  if (chestsOpened == 3 || chestsOpened == 6) {
    SetShown(moreKeysButton, true);
    SetShown(continueChestButton, true);
    // Grows only after a second, so the more-keys button stands alone at first.
    Platform::Tween::Scale(continueChestButton, 1, 1).SetDelay(1);
    ForEachChest([](ChestItem& chest) { chest.DeactivateChest(); });
    return;
  }
  if (chestsOpened == 9) {
    SetShown(continueChestButton, true);
    Platform::Tween::Scale(continueChestButton, 1, 1);
  }
}

// Starts the next round after the rewarded video: chests react again, the room's key icons refill,
// and both buttons go away. chestsOpened is kept, so the count runs on from 3 to 6 or from 6 to 9.
void UIManager::HandleRewardedChest() {
  ForEachChest([](ChestItem& chest) { chest.ActivateChest(); });
  for (std::size_t i = 0; i < chestKeyList.size(); ++i) {
    if (Platform::SceneObject* icon = chestKeyList[i].Get()) {
      icon->GetNode().SetLocalScale({0, 0, 0});
      icon->SetActive(true);
      // The icons pop in one after another, at 0, 0.3 and 0.6 seconds for the first three.
      Platform::Tween::Scale(*icon, 1, 1).SetDelay(static_cast<float>(i) * 0.3f);
    }
    // The in-level icons are lit along with those of the room, as far as that list reaches.
    if (i < activeKeys.size()) SetShown(activeKeys[i], true);
  }
  SetShown(moreKeysButton, false);
  // The growth begun in HandleChestOpen may still be waiting out its delay; it is dropped before
  // the button is hidden.
  Platform::Tween::KillTweensOf(continueChestButton);
  SetShown(continueChestButton, false);
}

// Leaves the room at once when all nine chests are open, otherwise through TeaseChests. A second
// press while closing is ignored. After the direct exit the flag stays raised until OpenChestPanel
// lowers it; TeaseChests lowers it itself.
void UIManager::CloseChestPanel() {
  if (chestPanelIsClosing) return;
  chestPanelIsClosing = true;
  if (chestsOpened > 8) {
    SetShown(chestPanel, false);
    BusSystem::CallSoundPlay(SoundEffects::Cry);
  } else {
    StartSequence(TeaseChests());
  }
  // Reset only after the test above has used it, so the next visit counts from zero.
  chestsOpened = 0;
  // Must be false before GetChestsActive starts, since its loop runs only while this is false.
  ChestActive = false;
  StartSequence(GetChestsActive());
  QXTOOL::AdManager::Instance().OpenAd("game_win");
}

// Reveals the chests left unopened, a tenth of a second apart, then holds the view for two seconds
// before hiding the room. With six unopened that takes about 0.6 + 2 = 2.6 seconds.
Platform::Sequence UIManager::TeaseChests() {
  // Copied: the list may be shuffled by a new visit while this one waits.
  std::vector<Platform::ObjectRef> chests = chestItemsList;
  for (const Platform::ObjectRef& entry : chests) {
    Platform::SceneObject* object = entry.Get();
    ChestItem* chest = object != nullptr ? object->GetComponent<ChestItem>() : nullptr;
    if (chest == nullptr || chest->IsOpened()) continue;
    chest->RevealChest(true);
    co_await Platform::WaitSeconds(0.1f);
  }
  co_await Platform::WaitSeconds(2);
  SetShown(chestPanel, false);
  chestPanelIsClosing = false;
  BusSystem::CallSoundPlay(SoundEffects::Cry);
}

// Checks every tenth of a second whether the room is hidden, which covers both ways of closing it.
// Only then does MainMenu::Chests drop, so the menu does not take the visit as over while
// TeaseChests is still showing the chests.
Platform::Sequence UIManager::GetChestsActive() {
  while (!ChestActive) {
    co_await Platform::WaitSeconds(0.1f);
    if (!IsShown(chestPanel)) ChestActive = true;
  }
  MainMenu::Chests = false;
}

void UIManager::HandleChestBest() {
  ChestDataSO* pictures = chestData.Get();
  if (Platform::Image* best = chestBestImage.Get(); best != nullptr && pictures != nullptr) {
    best->SetSprite(pictures->RareSprite(ScreenServices::GetAvailableRareSkinIndex()));
  }
  // The panel opens even when its image or the picture data is missing.
  SetShown(chestBestPanel, true);
}

}  // namespace GlamDash
