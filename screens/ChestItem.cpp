/*
 * Takes one chest from closed to revealed and back. A tap runs OpenChest, which shows the reward,
 * spends a key and grants the reward over the bus or through the shop; a tease calls RevealChest
 * alone and grants nothing. Both share isOpened, which blocks a second opening and keeps a tease
 * off an opened chest until ResetChest clears it. What is shown and what is granted are worked out
 * separately, so a new reward type needs a look at both RevealChest and OpenChest.
 */
#include "screens/ChestItem.h"

#include "core/BusSystem.h"
#include "core/Const.h"
#include "core/GameTypeNames.h"
#include "core/CurrencyManager.h"
#include "core/GameManager.h"
#include "platform/animation/Animator.h"
#include "platform/diagnostics/Log.h"
#include "platform/haptics/Vibration.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Text.h"
#include "screens/ChestDataSO.h"
#include "screens/ScreenServices.h"

using GlamDash::CurrencyType;

namespace {

// What UnlockRandomRareSkin credits when every skin is owned.
constexpr int kCashForNoSkin = 1000;
constexpr float kTeaseAlpha = 0.5f;

}  // namespace

void ChestItem::Reflect(Platform::ClassBuilder<ChestItem>& c) {
  c.Field("type", &ChestItem::type)
      .Field("amount", &ChestItem::amount)
      .Field("img", &ChestItem::img)
      .Field("amountText", &ChestItem::amountText)
      .Field("chestImageObject", &ChestItem::chestImageObject)
      .Field("data", &ChestItem::data)
      .Field("winParticle", &ChestItem::winParticle)
      .Field("anim", &ChestItem::anim)
      .Property<bool>("isOpened", [](ChestItem& chest) { return chest.isOpened; })
      .Op("OpenChest", &ChestItem::OpenChest)
      .Op("RevealChest", &ChestItem::RevealChest)
      .Op("ResetChest", &ChestItem::ResetChest)
      .Op("ActivateChest", &ChestItem::ActivateChest)
      .Op("DeactivateChest", &ChestItem::DeactivateChest);
}

// Replaces any value the anim field held with the animator on this same object; without one, Play
// does nothing.
void ChestItem::OnCreate() { anim = GetComponent<Platform::Animator>(); }

void ChestItem::OnEnable() { Play(GlamDash::Const::CHEST_START_ANIM); }

void ChestItem::Play(const std::string& state) {
  if (Platform::Animator* animator = anim.Get()) animator->Play(state);
}

void ChestItem::OpenChest() {
  CurrencyManager* wallet = CurrencyManager::Instance();
  // A missing wallet counts as having no key.
  if (isOpened || wallet == nullptr || wallet->keys < 1) return;
  // The reveal has to come before the flag, because RevealChest returns at once on an opened
  // chest. It also has to come before the unlock below, which could change the skin that ShowSkin
  // asks for.
  RevealChest(false);
  isOpened = true;
  GlamDash::GameManager* game = GlamDash::GameManager::Instance();
  if (game != nullptr && game->canVibrate) Platform::Vibration::Of(GetEngine()).Short();
  GlamDash::BusSystem::CallUpdateCurrency(CurrencyType::Key, -1);
  GlamDash::BusSystem::CallChestOpen();
  if (type == CurrencyType::Skin) {
    GlamDash::ScreenServices::UnlockRandomRareSkin();
  } else {
    GlamDash::BusSystem::CallUpdateCurrency(type, static_cast<float>(amount));
  }
}

void ChestItem::RevealChest(bool isTease) {
  if (isOpened) return;
  ActivateChest();
  Platform::SceneObject* closed = chestImageObject.Get();
  if (isTease) {
    // The closed chest stays active over half a second of fading, so ResetChest has to stop the
    // fade and restore the alpha.
    if (closed != nullptr) Platform::Tween::Fade(closed->GetComponent<Platform::Image>(), kTeaseAlpha, 0.5f);
  } else {
    if (closed != nullptr) closed->SetActive(false);
    if (Platform::SceneObject* effect = winParticle.Get()) effect->SetActive(true);
  }
  if (Platform::Image* picture = img.Get()) picture->Object().SetActive(true);
  Platform::Tween::PunchScale(Object(), {0.3f, 0.3f, 0.3f}, 0.2f, 10, 1);
  switch (type) {
    case CurrencyType::HC:
    case CurrencyType::SC:
      ShowAmount(amount);
      break;
    case CurrencyType::Skin:
      ShowSkin(isTease);
      break;
    default:
      break;  // the picture set in the scene, no amount
  }
}

void ChestItem::ShowAmount(int value) {
  Platform::Text* label = amountText.Get();
  if (label == nullptr) return;
  label->text = std::to_string(value);
  label->Object().SetActive(true);
}

void ChestItem::ShowSkin(bool isTease) {
  // Also -1 when the shop cannot be reached or gives no whole number, so those cases show the cash
  // picture too.
  int index = GlamDash::ScreenServices::GetAvailableRareSkinIndex();
  if (index == -1) {
    ShowCashInsteadOfSkin();
    return;
  }
  Platform::Image* picture = img.Get();
  ChestDataSO* pictures = data.Get();
  if (picture != nullptr && pictures != nullptr) {
    picture->sprite = pictures->RareSprite(index);
    Platform::RectNode* rect = Platform::RectNode::Ensure(picture->Object());
    // Anchors from 0 to 1 with no size difference make the picture fill its parent. All of it is
    // set each time, since an earlier reveal may have left the cash layout on the same picture.
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->pivot = {0.5f, 0.5f};
    rect->sizeDelta = {0, 0};
    picture->GetNode().SetLocalPosition({0, 0, 0});
  }
  // A tease wins nothing, so it must not announce a skin.
  if (!isTease) GlamDash::BusSystem::CallChestSkinWin();
}

void ChestItem::ShowCashInsteadOfSkin() {
  Platform::Image* picture = img.Get();
  if (picture != nullptr) {
    if (ChestDataSO* pictures = data.Get()) picture->sprite = pictures->cashSprite;
  }
  // Display only: on a real opening OpenChest still calls UnlockRandomRareSkin for the credit, and
  // a tease shows 1000 without paying it. The amount appears even when there is no picture to lay
  // out.
  ShowAmount(kCashForNoSkin);
  if (picture == nullptr) return;
  // The cash picture sits above the amount, as on the cash chests.
  Platform::RectNode* rect = Platform::RectNode::Ensure(picture->Object());
  rect->anchorMin = {0.1397626f, 0.4274476f};
  rect->anchorMax = {0.863f, 0.9097661f};
  rect->SetAnchoredPosition({0.1558075f, -0.05999756f});
  rect->sizeDelta = {-0.4335556f, 0.05913925f};
  picture->GetNode().SetLocalPosition({-0.3205872f, 48.82027f, 0});
}

void ChestItem::ResetChest() {
  isOpened = false;
  if (Platform::SceneObject* closed = chestImageObject.Get()) {
    closed->SetActive(true);
    if (Platform::Image* image = closed->GetComponent<Platform::Image>()) {
      // The fade has to be stopped before the alpha is set, or its next step would overwrite the
      // 1.
      Platform::Tween::KillTweensOf(*image);  // a tease fade still running
      image->color.a = 1;
    }
  }
  if (Platform::Text* label = amountText.Get()) label->Object().SetActive(false);
  if (Platform::Image* picture = img.Get()) picture->Object().SetActive(false);
}

void ChestItem::ActivateChest() {
  // An opened chest keeps its present animation. RevealChest calls this while isOpened is still
  // false, so the start animation plays on a real opening as well.
  if (!isOpened) Play(GlamDash::Const::CHEST_START_ANIM);
}

void ChestItem::DeactivateChest() { Play(GlamDash::Const::CHEST_CLOSE_ANIM); }
