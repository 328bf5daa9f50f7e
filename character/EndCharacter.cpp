/*
 * Plays the end-of-level reaction on the object's own animator. OnCreate looks the animator up
 * once and keeps it in anim; both play methods fetch it from there on each call, and with none
 * they log a warning and do nothing.
 */
#include "character/EndCharacter.h"

#include "core/Const.h"
#include "platform/diagnostics/Log.h"
#include "platform/scene/SceneObject.h"

namespace GlamDash {

void EndCharacter::Reflect(Platform::ClassBuilder<EndCharacter>& c) {
  c.Field("anim", &EndCharacter::anim)
      .Op("HandleEndAnim", &EndCharacter::HandleEndAnim)
      .Op("PlayAnim", &EndCharacter::PlayAnim);
}

void EndCharacter::OnCreate() {
  auto* animator = Object().GetComponent<Platform::Animator>();
  if (animator == nullptr) {
    Platform::Log::Warning("EndCharacter " + Object().Path() + ": no animation controller on the object");
    return;
  }
  animator->SetEnabled(true);
  anim = animator;
}

void EndCharacter::HandleEndAnim(bool isWin) {
  Platform::Animator* animator = anim.Get();
  if (animator == nullptr) {
    Platform::Log::Warning("EndCharacter " + Object().Path() + ": no animation controller; no reaction");
    return;
  }
  // This sets a trigger, so the animator's controller decides which state follows, whereas
  // PlayAnim names the state directly.
  animator->SetTrigger(isWin ? Const::WIN_TRIG : Const::LOSE_TRIG);
}

void EndCharacter::PlayAnim(const std::string& animName) {
  Platform::Animator* animator = anim.Get();
  if (animator == nullptr) {
    Platform::Log::Warning("EndCharacter " + Object().Path() + ": no animation controller to play " + animName);
    return;
  }
  animator->Play(animName);
}

}  // namespace GlamDash
