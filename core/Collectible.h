#pragma once

#include "core/GameTypes.h"
#include "platform/scene/Component.h"
#include "platform/reflection/TypeRegistry.h"

namespace GlamDash {

// A clothing pickup on the track: which item it is, whether it is a good
// choice, and its pop when the heroine takes it. Sliding ones move from side
// to side until collected.
class Collectible : public Platform::Component {
 public:
  static constexpr float kSlideLegSeconds = 6;
  static constexpr float kPopSeconds = 0.5f;

  CollectibleData data;  // built on creation from the three item fields
  int id = 0;
  bool isGood = false;
  CollectibleType type = CollectibleType::Hair;
  bool isMoving = false;
  float moveTo = 0;  // local x the sliding pickup travels to

  // Announces the item, then pops. Once popping, it is gone for the game.
  void Collect();
  // Switches its collision volume off, shrinks away and is destroyed.
  void PopDestroy();
  bool IsPopping() const { return popping; }

  static void Reflect(Platform::ClassBuilder<Collectible>& c);

 protected:
  void OnCreate() override;

 private:
  bool popping = false;
};

}  // namespace GlamDash
