/*
 * Keeps the worn items in collectibleList and mirrors them on the model's Equipable pieces and the
 * animator's blend value. A pickup event goes straight to HandleNewItem, while a reset empties the
 * lists and feeds it the model's starting items. HandleNewItem swaps the item of that type,
 * switches the pieces and restarts the Blend sequence. The model comes from CharacterMovement,
 * which must have chosen one before a reset can dress it.
 */
#include "character/CharacterInventory.h"

#include <algorithm>

#include "character/CharacterMovement.h"
#include "core/BusSystem.h"
#include "core/GameManager.h"
#include "core/GameTypeNames.h"
#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/haptics/Vibration.h"
#include "platform/render/ParticleEffect.h"

namespace GlamDash {

void CharacterInventory::Reflect(Platform::ClassBuilder<CharacterInventory>& c) {
  c.Field("anim", &CharacterInventory::anim)
      .Field("collectibleList", &CharacterInventory::collectibleList)
      .Field("currentTransitionVal", &CharacterInventory::currentTransitionVal)
      .Field("equipableItemsList", &CharacterInventory::equipableItemsList)
      .Field("isReseting", &CharacterInventory::isReseting)
      .Field("targetTransitionVal", &CharacterInventory::targetTransitionVal)
      .SequenceField("transitionCor", &CharacterInventory::transitionCor)
      .Field("transitionDuration", &CharacterInventory::transitionDuration)
      .Field("character", &CharacterInventory::character)
      .Op("CorrectCollected", &CharacterInventory::CorrectCollected)
      .Op("CorrectRatio", &CharacterInventory::CorrectRatio)
      .Op("CheckItemAvailable", &CharacterInventory::CheckItemAvailable)
      .Op("ResetInventory", &CharacterInventory::ResetInventory);
}

void CharacterInventory::OnCreate() { character = Object().GetComponent<CharacterMovement>(); }

void CharacterInventory::OnEnable() {
  subscriptions.Add(BusSystem::OnNewLevelLoad, this, &CharacterInventory::ResetInventory);
  subscriptions.Add(BusSystem::OnItemCollect, this, &CharacterInventory::HandleNewItem);
  subscriptions.Add(BusSystem::OnShopClose, this, &CharacterInventory::ResetInventory);
}

int CharacterInventory::CorrectCollected() const {
  return static_cast<int>(std::count_if(collectibleList.begin(), collectibleList.end(),
                                        [](const CollectibleData& item) { return item.IsGood; }));
}

float CharacterInventory::CorrectRatio() const {
  // A model without starting pieces wears nothing: no share to speak of.
  if (collectibleList.empty()) return 0;
  // Both counts are cast first because integer division would turn 3 good of 4 into 0 instead of
  // 0.75.
  return static_cast<float>(CorrectCollected()) / static_cast<float>(collectibleList.size());
}

// An ID counts only together with its Type, so the same ID under another type is no match.
bool CharacterInventory::CheckItemAvailable(const CollectibleData& data) const {
  return std::any_of(collectibleList.begin(), collectibleList.end(),
                     [&](const CollectibleData& item) { return item.ID == data.ID && item.Type == data.Type; });
}

Platform::SceneObject* CharacterInventory::CurrentModel() const {
  CharacterMovement* movement = character.Get();
  return movement != nullptr ? movement->currentCharacter.Get() : nullptr;
}

void CharacterInventory::ResetInventory() {
  collectibleList.clear();
  equipableItemsList.clear();
  Platform::SceneObject* model = CurrentModel();
  if (model == nullptr) {
    Platform::Log::Warning("CharacterInventory " + Object().Path() + ": no current model; the outfit stays empty");
    return;
  }
  // Both lists are kept between calls: a rival's soak resets her mid-run.
  foundPieces.clear();
  model->GetComponentsInChildren(foundPieces, true);
  for (Equipable* piece : foundPieces) {
    piece->Init();
    // The pieces that are not good form the starting outfit; good ones stay hidden until
    // collected.
    piece->Object().SetActive(!piece->data.IsGood);
    equipableItemsList.emplace_back(piece);
  }
  // Raised before the items go on, so the starting outfit sets off no sound, vibration or particle
  // effect.
  isReseting = true;
  // Copies: HandleNewItem walks the same list.
  startingItems.clear();
  for (const auto& piece : equipableItemsList) {
    if (piece && !piece->data.IsGood) startingItems.push_back(piece->data);
  }
  // If two starting pieces share a type but not an ID, the later one replaces the earlier in the
  // list and on the model.
  for (const CollectibleData& item : startingItems) HandleNewItem(item);
  isReseting = false;
}

// The sound plays either way; only the vibration depends on canVibrate and on a GameManager being
// there.
void CharacterInventory::GiveFeedback(bool isGood) {
  GameManager* game = GameManager::Instance();
  bool vibrate = game != nullptr && game->canVibrate;
  if (isGood) {
    if (vibrate) Platform::Vibration::Of(GetEngine()).Short();
    BusSystem::CallSoundPlay(SoundEffects::Wow);
    return;
  }
  if (vibrate) Platform::Vibration::Of(GetEngine()).Error();
  BusSystem::CallSoundPlay(SoundEffects::Wrong);
}

// Touches only pieces of the new item's type. If none of them has its ID, that type ends up with
// nothing shown.
void CharacterInventory::ShowPieces(const CollectibleData& newItem) {
  for (const auto& ref : equipableItemsList) {
    Equipable* piece = ref.Get();
    if (piece == nullptr || piece->data.Type != newItem.Type) continue;
    bool worn = piece->data.ID == newItem.ID;
    piece->Object().SetActive(worn);
    if (!worn || isReseting) continue;
    if (auto* effect = piece->Object().GetComponentInChildren<Platform::ParticleEffect>(true)) {
      effect->Object().SetActive(true);
    }
  }
}

void CharacterInventory::HandleNewItem(const CollectibleData& newItem) {
  if (!isReseting) GiveFeedback(newItem.IsGood);
  auto same = std::find_if(collectibleList.begin(), collectibleList.end(),
                           [&](const CollectibleData& item) { return item.Type == newItem.Type; });
  // Erasing before the push keeps one item per type, which CorrectRatio relies on for its total.
  if (same != collectibleList.end()) collectibleList.erase(same);
  collectibleList.push_back(newItem);
  ShowPieces(newItem);
  if (!transitionCor.IsNull()) {
    StopSequence(transitionCor);
    // A blend cut short counts as arrived, so the next one starts from the old target. After a
    // finished blend both values already match.
    currentTransitionVal = targetTransitionVal;
  }
  transitionCor = StartSequence(Blend());
}

Platform::Sequence CharacterInventory::Blend() {
  float t = 0;
  float init = currentTransitionVal;
  Platform::SceneObject* model = CurrentModel();
  // Looked up again for each blend, since the shown model may have changed since the last one.
  anim = model != nullptr ? model->GetComponentInChildren<Platform::Animator>(true) : nullptr;
  targetTransitionVal = CorrectRatio();
  while (t < transitionDuration) {
    t += GetEngine().GetTime().deltaTime;
    float k = std::clamp(t / transitionDuration, 0.0f, 1.0f);
    // With a start of 0.2, a target of 0.6 and 0.25 of 0.5 seconds gone, k is 0.5 and the animator
    // gets 0.4.
    if (Platform::Animator* a = anim.Get()) a->SetFloat(BlendParameter, init + (targetTransitionVal - init) * k);
    co_await Platform::NextFrame();
  }
  // Sets the exact target, also when transitionDuration is 0 and the loop never ran.
  if (Platform::Animator* a = anim.Get()) a->SetFloat(BlendParameter, targetTransitionVal);
  currentTransitionVal = targetTransitionVal;
}

}  // namespace GlamDash
