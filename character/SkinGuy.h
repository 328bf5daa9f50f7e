#pragma once

#include <vector>

#include "core/GameTypes.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/reflection/TypeRegistry.h"

// Shows the equipped boy skin on a boy's model, by boy-skin ID.
class SkinGuy : public Platform::Component {
 public:
  std::vector<Platform::ObjectRef> skinList;

  static void Reflect(Platform::ClassBuilder<SkinGuy>& c);

 protected:
  void OnEnable() override;

 private:
  void HandleSkinUpdate(GlamDash::CollectibleType type, int ID);
};
