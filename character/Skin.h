#pragma once

#include <string>
#include <vector>

#include "core/GameTypes.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/reflection/TypeRegistry.h"

// Shows the equipped variant of one outfit type. Entry ID is item ID of
// itemType; entry k + 11 is the look while full-body skin k is worn.
class Skin : public Platform::Component {
 public:
  static constexpr int kSkinEntryOffset = 11;

  std::vector<Platform::ObjectRef> skinList;
  GlamDash::CollectibleType itemType = GlamDash::CollectibleType::Hair;

  // The equipped ID of a type from the shop; false (logged) when the shop is
  // missing or its list is too short, so a bad save cannot index past it.
  static bool EquippedId(GlamDash::CollectibleType type, int& id, const char* who);
  // A saved ID that names no entry of the list is read as the type's
  // default, 0, with a warning.
  static int WearableId(const std::vector<Platform::ObjectRef>& list, GlamDash::CollectibleType type, int id,
                        const std::string& who);

  static void Reflect(Platform::ClassBuilder<Skin>& c);

 protected:
  void OnEnable() override;

 private:
  void HandleSkinUpdate(GlamDash::CollectibleType type, int ID);
};
