#pragma once

#include "platform/reflection/TypeRegistry.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace GlamDash {

// Marks the shop screen (the publisher panels look for it) and offers its
// free video only while that video is ready.
class Shop : public Platform::Component {
 public:
  Platform::ObjectRef Free;

  static void Reflect(Platform::ClassBuilder<Shop>& c);

 protected:
  void OnEnable() override;
};

}  // namespace GlamDash
