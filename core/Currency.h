#pragma once

#include <cstdint>
#include <vector>

#include "core/CurrencyData.h"
#include "core/GameTypes.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/reflection/TypeRegistry.h"

// A cash, diamond or key pickup on the track.
class Currency : public Platform::Component {
 public:
  static constexpr float kPopSeconds = 0.5f;

  CurrencyData data;  // built on creation from type and value
  GlamDash::CurrencyType type = GlamDash::CurrencyType::SC;
  int value = 0;

  // Credits the amount, pops with its burst, sounds and vibrates. Once
  // popping, it is gone for the game.
  void Collect();
  bool IsPopping() const { return popping; }

  static void Reflect(Platform::ClassBuilder<Currency>& c);

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Pop();
  void Feedback() const;

  bool popping = false;
};

// Where a shown pickup's volume reached along the track when the magnet last
// worked its shape out: good while the engine's hierarchy, the volume's
// shape values and the pickup's placement are what they were then.
struct PickupReach {
  std::uint64_t hierarchy = ~std::uint64_t{0};  // when its volumes were looked for
  Platform::HandleId volume;  // its one volume; null with none
  bool several = false;       // more than one volume: nothing is kept
  bool known = false;         // the values below are worked out
  std::uint64_t placement = 0;
  Platform::ColliderShape shape = Platform::ColliderShape::Box;
  Platform::Vec3 center;
  Platform::Vec3 size;
  float radius = 0;
  float height = 0;
  Platform::CapsuleAxis direction = Platform::CapsuleAxis::Y;
  float minZ = 0;
  float maxZ = 0;

  bool Holds(const Platform::Collider& volume, std::uint64_t placementNow) const {
    return known && placement == placementNow && shape == volume.Shape() && center == volume.Center() &&
           size == volume.Size() && radius == volume.Radius() && height == volume.Height() &&
           direction == volume.Direction();
  }
  void Keep(const Platform::Collider& volume, std::uint64_t placementNow, const Platform::Bounds& bounds) {
    known = true;
    placement = placementNow;
    shape = volume.Shape();
    center = volume.Center();
    size = volume.Size();
    radius = volume.Radius();
    height = volume.Height();
    direction = volume.Direction();
    minZ = bounds.min.z;
    maxZ = bounds.max.z;
  }
};

// The shown currency pickups of one engine, in the order they were shown:
// the magnet looks at these every frame rather than at every volume.
class CurrencyPickups {
 public:
  struct Shown {
    Platform::HandleId currency;  // the handle of a Currency
    PickupReach reach;            // the magnet's, kept from frame to frame
  };
  // Installed on first use.
  static CurrencyPickups& Of(Platform::Engine& engine);
  void Add(const Currency& pickup) { shown.push_back({pickup.Id(), {}}); }
  void Remove(const Currency& pickup) {
    std::erase_if(shown, [&](const Shown& each) { return each.currency == pickup.Id(); });
  }
  std::vector<Shown>& All() { return shown; }

 private:
  std::vector<Shown> shown;
};
