#pragma once

#include <vector>

#include "core/CurrencyData.h"
#include "core/GameTypes.h"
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

// The shown currency pickups of one engine, in the order they were shown:
// the magnet looks at these every frame rather than at every volume.
class CurrencyPickups {
 public:
  // Installed on first use.
  static CurrencyPickups& Of(Platform::Engine& engine);
  void Add(const Currency& pickup) { shown.push_back(pickup.Id()); }
  void Remove(const Currency& pickup) { std::erase(shown, pickup.Id()); }
  // Each the handle of a Currency.
  const std::vector<Platform::HandleId>& Shown() const { return shown; }

 private:
  std::vector<Platform::HandleId> shown;
};
