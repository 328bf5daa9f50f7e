#pragma once

#include <cstdint>

#include "platform/physics/Bounds.h"
#include "platform/physics/Collider.h"
#include "platform/physics/WorldShape.h"

// A volume's world bounds, kept while its node's placement and its shape
// values are what they were when they were worked out: readers that look at
// many still volumes every frame skip working out their shapes again.
class KeptBounds {
 public:
  // Whether the kept bounds are the volume's now, its node's world
  // placement being at `placement` (Node::WorldVersion).
  bool Holds(const Platform::Collider& volume, std::uint64_t placement) const {
    return known && placement == kept.placement && volume.Shape() == kept.shape && volume.Center() == kept.center &&
           volume.Size() == kept.size && volume.Radius() == kept.radius && volume.Height() == kept.height &&
           volume.Direction() == kept.direction;
  }
  void Keep(const Platform::Collider& volume, std::uint64_t placement, const Platform::Bounds& worked) {
    known = true;
    kept = {placement, volume.Shape(), volume.Center(), volume.Size(), volume.Radius(), volume.Height(),
            volume.Direction()};
    bounds = worked;
  }
  // The volume's bounds now, worked out again only when something changed.
  const Platform::Bounds& Of(const Platform::Collider& volume) {
    const std::uint64_t placement = volume.GetNode().WorldVersion();
    if (!Holds(volume, placement)) Keep(volume, placement, volume.GetBounds());
    return bounds;
  }
  // Valid once Holds answers true.
  const Platform::Bounds& Kept() const { return bounds; }

 private:
  struct Values {
    std::uint64_t placement = 0;
    Platform::ColliderShape shape = Platform::ColliderShape::Box;
    Platform::Vec3 center;
    Platform::Vec3 size;
    float radius = 0;
    float height = 0;
    Platform::CapsuleAxis direction = Platform::CapsuleAxis::Y;
  };
  bool known = false;
  Values kept;
  Platform::Bounds bounds;
};
