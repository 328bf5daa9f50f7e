#pragma once

#include <vector>

#include "character/Equipable.h"
#include "core/GameTypes.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Sequence.h"
#include "platform/reflection/TypeRegistry.h"
#include "platform/animation/Animator.h"

namespace GlamDash {

class CharacterMovement;

// The heroine's outfit for a run: one worn item per type, the pieces shown
// on the current model, and the "Blend" towards the share of good items.
class CharacterInventory : public Platform::Component {
 public:
  static constexpr float kTransitionDuration = 0.5f;
  inline static const std::string BlendParameter = "Blend";

  Platform::Ref<Platform::Animator> anim;
  std::vector<CollectibleData> collectibleList;
  float currentTransitionVal = 0;
  std::vector<Platform::Ref<Equipable>> equipableItemsList;
  bool isReseting = false;
  float targetTransitionVal = 0;
  Platform::SequenceHandle transitionCor;
  float transitionDuration = kTransitionDuration;
  Platform::Ref<CharacterMovement> character;

  int CorrectCollected() const;
  // Share of good items; 0 while nothing is worn.
  float CorrectRatio() const;
  bool CheckItemAvailable(const CollectibleData& data) const;
  void ResetInventory();

  static void Reflect(Platform::ClassBuilder<CharacterInventory>& c);

 protected:
  void OnCreate() override;
  void OnEnable() override;

 private:
  void HandleNewItem(const CollectibleData& newItem);
  void GiveFeedback(bool isGood);
  void ShowPieces(const CollectibleData& newItem);
  Platform::SceneObject* CurrentModel() const;
  Platform::Sequence Blend();

  std::vector<Equipable*> foundPieces;         // ResetInventory's, reused
  std::vector<CollectibleData> startingItems;  // ResetInventory's, reused
};

}  // namespace GlamDash
