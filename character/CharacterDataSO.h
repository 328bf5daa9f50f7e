#pragma once

#include "platform/scene/Component.h"
#include "platform/reflection/TypeRegistry.h"

namespace GlamDash {

// The heroine's tuning asset, kept on an object of its own so designers can
// share it between scenes.
class CharacterDataSO : public Platform::Component {
 public:
  static constexpr float kDefaultLaneLimit = 5.5f;

  float laneLimit = kDefaultLaneLimit;  // local x stays within +-laneLimit

  static void Reflect(Platform::ClassBuilder<CharacterDataSO>& c);
};

}  // namespace GlamDash
