#pragma once

#include <string>

#include "core/GameTypes.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/reflection/TypeRegistry.h"

// The wallet: cash, diamonds and keys. Balances change only through
// OnUpdateCurrency, which this component applies and saves at once, except
// during a run: there the changes are saved together when the run ends (or
// with any other save in between), so a killed run loses its own pickups,
// as it loses the level itself, and nothing from before it.
class CurrencyManager : public Platform::Component {
 public:
  int cash = 0;
  int diamonds = 0;
  int keys = 0;

  // The live wallet, found in the loaded scenes or made on demand.
  static CurrencyManager* Instance();

  // Adds the amount, truncated toward zero (negative spends).
  void UpdateCurrency(GlamDash::CurrencyType costType, float amount);
  bool HasCurrency(GlamDash::CurrencyType costType, float amount) const;
  // The balance in decimal; empty for a type without a balance.
  std::string GetCurrencyAmount(GlamDash::CurrencyType costType) const;

  static void Reflect(Platform::ClassBuilder<CurrencyManager>& c);

 protected:
  void OnCreate() override;
  void OnEnable() override;

 private:
  void OnDisable() override;
  void HandleRunStart();
  void HandleRunEnd(bool isWin);
  // Saves what a run held back, if anything.
  void FlushHeld();
  bool inRun = false;

  void LoadCash();
  void LoadDiamonds();
  void LoadKeys();
  const int* BalanceOf(GlamDash::CurrencyType type) const;
  int* BalanceOf(GlamDash::CurrencyType type);
  void Store(GlamDash::CurrencyType type, int balance);

  inline static Platform::Ref<CurrencyManager> cached;
};
