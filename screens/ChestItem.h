#pragma once

#include "core/GameTypes.h"
#include "platform/reflection/TypeRegistry.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Platform {
class Animator;
class Image;
class Text;
}  // namespace Platform

class ChestDataSO;

// One chest of the chest room. A tap opens it for a key and grants its
// reward; closing the room reveals the unopened ones (the tease) without
// granting anything.
class ChestItem : public Platform::Component {
 public:
  // HC and SC show their amount; Skin gives the rare skin on offer (1000
  // cash when none is left); any other type credits `amount` unshown.
  GlamDash::CurrencyType type = GlamDash::CurrencyType::SC;
  int amount = 0;
  Platform::Ref<Platform::Image> img;
  Platform::Ref<Platform::Text> amountText;
  Platform::ObjectRef chestImageObject;
  Platform::Ref<ChestDataSO> data;
  Platform::ObjectRef winParticle;
  Platform::Ref<Platform::Animator> anim;

  bool IsOpened() const { return isOpened; }

  // The player's tap: needs an unopened chest and a key.
  void OpenChest();
  // Shows the reward; a tease leaves the closed chest half transparent.
  void RevealChest(bool isTease);
  void ResetChest();
  void ActivateChest();
  void DeactivateChest();

  static void Reflect(Platform::ClassBuilder<ChestItem>& c);

 protected:
  void OnCreate() override;
  void OnEnable() override;

 private:
  void ShowAmount(int value);
  void ShowSkin(bool isTease);
  void ShowCashInsteadOfSkin();
  void Play(const std::string& state);

  bool isOpened = false;
};
