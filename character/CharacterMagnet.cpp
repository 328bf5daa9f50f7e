#include "character/CharacterMagnet.h"

#include <cmath>

#include "core/BusSystem.h"
#include "core/Const.h"
#include "core/Currency.h"
#include "platform/scene/ComponentCast.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/ShapeQueries.h"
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

namespace {

// Most diamonds of a level are far ahead or behind: a bound on the shape's
// reach along z, loose enough for any rotation, rules them out before the
// exact bounds are worked out. It only skips shapes the exact test rejects.
bool FarAlongTrack(const Platform::WorldShape& shape, float z, float halfDepth) {
  const Platform::Vec3& h = shape.halfExtents;
  const Platform::Vec3& s = shape.halfSegment;
  const Platform::Quat& q = shape.rotation;
  const float turn = 1 + 3 * (q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  const float box = shape.core == Platform::WorldShape::Core::Box
                        ? (std::abs(h.x) + std::abs(h.y) + std::abs(h.z)) * turn
                        : 0.0f;
  const float segment = shape.core == Platform::WorldShape::Core::Segment ? std::abs(s.z) : 0.0f;
  const float most = halfDepth + box + segment + std::abs(shape.radius);
  return std::abs(shape.center.z - z) > 2 * most + 1;
}

}  // namespace

void CharacterMagnet::PullOnce() {
  Platform::Node& node = GetNode();
  Platform::Vec3 centre = node.Position();
  Platform::Vec3 halfExtents = node.LocalScale() * kReachPerScale;
  const Platform::WorldShape box = Platform::WorldShape::Box(centre, halfExtents);
  // Widened past the touching tolerance: a volume outside it cannot overlap.
  const Platform::Vec3 slack{1e-3f, 1e-3f, 1e-3f};
  const Platform::Bounds reach{centre - halfExtents - slack, centre + halfExtents + slack};
  const bool triggersCount = Platform::PhysicsSystem::Of(GetEngine()).QueriesHitTriggers();
  // What a box overlap on every layer finds among the shown pickups' volumes.
  for (const Platform::HandleId& id : CurrencyPickups::Of(GetEngine()).Shown()) {
    // The handle is a Currency's own; a destroyed one is null.
    auto* currency = static_cast<Currency*>(Platform::ResolveComponent(id));
    if (currency == nullptr || currency->data.Type != GlamDash::CurrencyType::HC) continue;
    Platform::SceneObject& pickup = currency->Object();
    if (pickup.IsDestroying() || !pickup.CompareTag(GlamDash::Const::CURRENCY_TAG)) continue;
    for (const auto& component : pickup.Components()) {
      auto* volume = Platform::CastComponent<Platform::Collider>(component.get());
      if (volume == nullptr) continue;
      if (!volume->IsActiveAndEnabled() || volume->IsDestroying()) continue;
      if (volume->isTrigger && !triggersCount) continue;
      const Platform::WorldShape shape = volume->GetWorldShape();
      if (FarAlongTrack(shape, centre.z, halfExtents.z + slack.z)) continue;
      if (!reach.Intersects(shape.GetBounds()) || !Platform::ShapeQueries::Overlap(box, shape)) continue;
      Platform::Tween::Move(pickup, centre, kPullSeconds);
    }
  }
}
