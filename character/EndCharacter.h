#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/TypeRegistry.h"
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
