#pragma once

#include "core/CurrencyData.h"
#include "core/GameTypes.h"
#include "platform/scene/Component.h"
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

 private:
  void Pop();
  void Feedback() const;

  bool popping = false;
};
