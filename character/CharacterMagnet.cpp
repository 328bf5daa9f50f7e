#include "character/CharacterMagnet.h"

#include "core/BusSystem.h"
#include "core/Const.h"
#include "core/Currency.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/tween/Tween.h"

void CharacterMagnet::Reflect(Platform::ClassBuilder<CharacterMagnet>& c) {
  c.SequenceField("magnetCor", &CharacterMagnet::magnetCor).Op("IsPulling", &CharacterMagnet::IsPulling);
}

void CharacterMagnet::OnEnable() {
  subscriptions.Add(GlamDash::BusSystem::OnMagnetActivate, this, &CharacterMagnet::HandleMagnetActivate);
  subscriptions.Add(GlamDash::BusSystem::OnMagnetDeactivate, this, &CharacterMagnet::HandleMagnetDeactivate);
  subscriptions.Add(GlamDash::BusSystem::OnNewLevelLoad, this, &CharacterMagnet::HandleMagnetDeactivate);
}

bool CharacterMagnet::IsPulling() const { return !magnetCor.IsNull() && GetEngine().IsSequenceRunning(magnetCor); }

void CharacterMagnet::HandleMagnetActivate() {
  // A handle left behind by a sequence that ended with a hidden node would
  // otherwise keep the magnet off for good.
  if (IsPulling()) return;
  magnetCor = StartSequence(Pull());
}

void CharacterMagnet::HandleMagnetDeactivate() {
  if (magnetCor.IsNull()) return;
  StopSequence(magnetCor);
  magnetCor = {};
}

Platform::Sequence CharacterMagnet::Pull() {
  for (;;) {
    PullOnce();
    co_await Platform::NextFrame();
  }
}

void CharacterMagnet::PullOnce() {
  Platform::Node& node = GetNode();
  Platform::Vec3 centre = node.Position();
  Platform::Vec3 halfExtents = node.LocalScale() * kReachPerScale;
  auto& physics = Platform::PhysicsSystem::Of(GetEngine());
  for (Platform::Collider* volume : physics.OverlapBox(centre, halfExtents, {}, Platform::kAllLayers)) {
    Platform::SceneObject& pickup = volume->Object();
    if (!pickup.CompareTag(GlamDash::Const::CURRENCY_TAG)) continue;
    auto* currency = pickup.GetComponent<Currency>();
    if (currency == nullptr || currency->data.Type != GlamDash::CurrencyType::HC) continue;
    Platform::Tween::Move(pickup, centre, kPullSeconds);
  }
}
