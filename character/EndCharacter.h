#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/reflection/TypeRegistry.h"
#include "platform/animation/Animator.h"

namespace GlamDash {

// A character waiting at the end of a level to react to the heroine.
class EndCharacter : public Platform::Component {
 public:
  Platform::Ref<Platform::Animator> anim;

  void HandleEndAnim(bool isWin);
  // For scene bindings.
  void PlayAnim(const std::string& animName);

  static void Reflect(Platform::ClassBuilder<EndCharacter>& c);

 protected:
  void OnCreate() override;
};

}  // namespace GlamDash
