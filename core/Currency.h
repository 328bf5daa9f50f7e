#pragma once

#include <cstdint>
#include <vector>

#include "core/CurrencyData.h"
#include "core/GameTypes.h"
#include "core/KeptBounds.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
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

// What the magnet keeps of a shown pickup from frame to frame: its volume,
// looked for again whenever components come or go, and that volume's bounds.
struct PickupReach {
  std::uint64_t hierarchy = ~std::uint64_t{0};  // when its volumes were looked for
  Platform::HandleId volume;  // its one volume; null with none
  bool several = false;       // more than one volume: nothing is kept
  KeptBounds bounds;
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
