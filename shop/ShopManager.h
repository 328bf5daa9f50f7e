#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/reflection/TypeRegistry.h"

namespace GlamDash {

// The shop. For now it keeps the equipped outfit: which item of every type
// the characters wear, loaded when the manager is created (before anything
// that reads it is enabled) and saved after every change.
class ShopManager : public Platform::Component {
 public:
  // Entry i is the worn item ID of the CollectibleType numbered i; ID 0 is
  // the type's default item. At least one entry per type once loaded.
  std::vector<int> currentEquipedItems;

  // The live shop manager, found in the loaded scenes or made on demand.
  static ShopManager* Instance();

  // Appends the saved outfit, padded with 0s to one entry per type.
  void DeserializeEquiped();
  // Stores every entry, "|"-joined, and flushes.
  void SerializeEquiped();

  static void Reflect(Platform::ClassBuilder<ShopManager>& c);

 protected:
  void OnCreate() override;

 private:
  void AppendSaved(const std::string& saved);

  inline static Platform::Ref<ShopManager> cached;
};

}  // namespace GlamDash
