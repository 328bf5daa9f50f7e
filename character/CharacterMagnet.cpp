#include "character/CharacterMagnet.h"

#include <cstdint>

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

// A pickup's volume, looked for again whenever components come or go.
void FindVolume(Platform::SceneObject& pickup, PickupReach& kept, std::uint64_t hierarchy) {
  kept = PickupReach{};
  kept.hierarchy = hierarchy;
  for (const auto& component : pickup.Components()) {
    auto* volume = Platform::CastComponent<Platform::Collider>(component.get());
    if (volume == nullptr) continue;
    if (!kept.volume.IsNull()) {
      kept.several = true;
      return;
    }
    kept.volume = volume->Id();
  }
}

}  // namespace

void CharacterMagnet::PullOnce() {
  Platform::Engine& engine = GetEngine();
  Platform::Node& node = GetNode();
  Platform::Vec3 centre = node.Position();
  Platform::Vec3 halfExtents = node.LocalScale() * kReachPerScale;
  const Platform::WorldShape box = Platform::WorldShape::Box(centre, halfExtents);
  // Widened past the touching tolerance: a volume outside it cannot overlap.
  const Platform::Vec3 slack{1e-3f, 1e-3f, 1e-3f};
  const Platform::Bounds reach{centre - halfExtents - slack, centre + halfExtents + slack};
  const bool triggersCount = Platform::PhysicsSystem::Of(engine).QueriesHitTriggers();
  const std::uint64_t hierarchy = engine.HierarchyVersion();
  auto pullIfTouching = [&](Platform::SceneObject& pickup, const Platform::WorldShape& shape,
                            const Platform::Bounds& bounds) {
    if (!reach.Intersects(bounds) || !Platform::ShapeQueries::Overlap(box, shape)) return;
    Platform::Tween::Move(pickup, centre, kPullSeconds);
  };
  auto seen = [&](const Platform::Collider& volume) {
    return volume.IsActiveAndEnabled() && !volume.IsDestroying() && (!volume.isTrigger || triggersCount);
  };
  // What a box overlap on every layer finds among the shown pickups' volumes.
  for (CurrencyPickups::Shown& each : CurrencyPickups::Of(engine).All()) {
    // The handle is a Currency's own; a destroyed one is null.
    auto* currency = static_cast<Currency*>(Platform::ResolveComponent(each.currency));
    if (currency == nullptr || currency->data.Type != GlamDash::CurrencyType::HC) continue;
    Platform::SceneObject& pickup = currency->Object();
    PickupReach& kept = each.reach;
    if (kept.hierarchy != hierarchy) FindVolume(pickup, kept, hierarchy);
    auto* volume = kept.several ? nullptr : static_cast<Platform::Collider*>(Platform::ResolveComponent(kept.volume));
    // Most diamonds of a level stand still far ahead or behind her: what
    // their shape reached along the track when last worked out rules them
    // out until they move or change, whatever else holds.
    const std::uint64_t placement = pickup.GetNode().WorldVersion();
    if (volume != nullptr && kept.bounds.Holds(*volume, placement) &&
        (kept.bounds.Kept().max.z < reach.min.z || kept.bounds.Kept().min.z > reach.max.z)) {
      continue;
    }
    if (pickup.IsDestroying() || !pickup.CompareTag(GlamDash::Const::CURRENCY_TAG)) continue;
    if (kept.several) {
      for (const auto& component : pickup.Components()) {
        auto* other = Platform::CastComponent<Platform::Collider>(component.get());
        if (other == nullptr || !seen(*other)) continue;
        const Platform::WorldShape shape = other->GetWorldShape();
        pullIfTouching(pickup, shape, shape.GetBounds());
      }
      continue;
    }
    if (volume == nullptr || !seen(*volume)) continue;
    const Platform::WorldShape shape = volume->GetWorldShape();
    const Platform::Bounds bounds = shape.GetBounds();
    kept.bounds.Keep(*volume, placement, bounds);
    pullIfTouching(pickup, shape, bounds);
  }
}
