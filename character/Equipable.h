#pragma once

#include "core/GameTypes.h"
#include "platform/scene/Component.h"
#include "platform/reflection/TypeRegistry.h"

namespace GlamDash {

// One wearable piece of a character model.
class Equipable : public Platform::Component {
 public:
  int id = 0;
  bool isGood = false;
  CollectibleType type = CollectibleType::Hair;
  CollectibleData data;  // rebuilt from the three fields by Init

  void Init();

  static void Reflect(Platform::ClassBuilder<Equipable>& c);
};

}  // namespace GlamDash
