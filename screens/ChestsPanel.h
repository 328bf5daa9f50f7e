#pragma once

#include "platform/reflection/TypeRegistry.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

// On the chest room's panel: while the room is open the cross-promotion
// stays off, and the more-keys control shows only when its video is ready.
class ChestsPanel : public Platform::Component {
 public:
  Platform::ObjectRef OpenMore;
  Platform::ObjectRef ContinueButton;

  static void Reflect(Platform::ClassBuilder<ChestsPanel>& c);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
