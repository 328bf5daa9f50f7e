/*
 * Announces a pickup on the bus, then shrinks it away and destroys it. Collect raises the item and
 * hands over to PopDestroy, which can also be called alone to remove a pickup without announcing
 * it; both check the popping flag, so a pickup already on its way out is left alone.
 */
#include "core/Collectible.h"

#include "core/BusSystem.h"
#include "core/GameTypeNames.h"
#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSystem.h"

namespace GlamDash {

void Collectible::Reflect(Platform::ClassBuilder<Collectible>& c) {
  c.Field("data", &Collectible::data)
      .Field("id", &Collectible::id)
      .Field("isGood", &Collectible::isGood)
      .Field("type", &Collectible::type)
      .Field("isMoving", &Collectible::isMoving)
      .Field("moveTo", &Collectible::moveTo)
      .Op("Collect", &Collectible::Collect)
      .Op("PopDestroy", &Collectible::PopDestroy);
}

void Collectible::OnCreate() {
  data = CollectibleData(type, id, isGood);
  if (!isMoving) return;
  // Endless and back and forth: 6 s to moveTo, then 6 s back to the starting x.
  Platform::Tween::LocalMoveX(Object(), moveTo, kSlideLegSeconds)
      .SetEase(Platform::Ease::Linear)
      .SetLoops(-1, Platform::LoopType::Yoyo);
}

void Collectible::Collect() {
  if (popping) {
    Platform::Log::Warning("Collectible " + Object().Path() + ": already collected; nothing is raised again");
    return;
  }
  // Raised before popping is set, so handlers still see IsPopping() as false.
  BusSystem::CallItemCollect(data);
  PopDestroy();
}

void Collectible::PopDestroy() {
  if (popping) return;  // one pop is enough
  popping = true;
  // Switched off at the start of the 0.5 s shrink, so the vanishing pickup no longer collides.
  if (auto* volume = Object().GetComponent<Platform::Collider>()) {
    volume->SetEnabled(false);
  } else {
    Platform::Log::Warning("Collectible " + Object().Path() + ": no collision volume to switch off");
  }
  Platform::ObjectRef self(&Object());
  Platform::Tween::Scale(Object(), 0, kPopSeconds).SetEase(Platform::Ease::InBack).OnComplete([self] {
    if (Platform::SceneObject* pickup = self.Get()) pickup->GetEngine().Destroy(pickup);
  });
}

}  // namespace GlamDash
