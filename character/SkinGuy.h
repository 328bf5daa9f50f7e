#pragma once

#include <vector>

#include "core/GameTypes.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/TypeRegistry.h"

// Shows the equipped boy skin on a boy's model, by boy-skin ID.
class SkinGuy : public Platform::Component {
 public:
  std::vector<Platform::ObjectRef> skinList;

  static void Reflect(Platform::ClassBuilder<SkinGuy>& c);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleSkinUpdate(GlamDash::CollectibleType type, int ID);
};
