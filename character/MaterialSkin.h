#pragma once

#include <string>
#include <vector>

#include "core/GameTypes.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/reflection/TypeRegistry.h"
#include "platform/render/Renderer.h"

// Puts the equipped material of one type into a renderer's last slot.
class MaterialSkin : public Platform::Component {
 public:
  std::vector<std::string> skinList;  // material names, by item ID
  GlamDash::CollectibleType itemType = GlamDash::CollectibleType::SkinColor;
  Platform::Ref<Platform::Renderer> thisMesh;

  static void Reflect(Platform::ClassBuilder<MaterialSkin>& c);

 protected:
  void OnEnable() override;

 private:
  void HandleSkinUpdate(GlamDash::CollectibleType type, int ID);
};
