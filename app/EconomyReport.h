#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "app/AutoplayRunner.h"
#include "core/GameTypes.h"

namespace GlamDash {

// What the bot earned level by level, averaged over seeds, and how many
// levels a player needs to afford each price the shop asks.
class EconomyReport {
 public:
  struct Price {
    std::string item;  // where the price was found
    CurrencyType currency = CurrencyType::SC;
    int cost = 0;
  };

  void Add(int index, const LevelResult& result);
  // Balances a fresh installation starts with.
  void SetStart(int cash, int diamonds, int keys);
  // Every price any component of the loaded scenes carries (a record with
  // CostType and Cost), from whatever catalogue the game has.
  void ReadPrices(Platform::Engine& engine);
  void SetPrices(std::vector<Price> given);

  int TotalCash() const { return Sum(&Row::cash); }
  int TotalDiamonds() const { return Sum(&Row::diamonds); }
  int TotalKeys() const { return Sum(&Row::keys); }
  void Print(std::ostream& out, int seeds) const;

 private:
  struct Row {
    int cash = 0;
    int diamonds = 0;
    int keys = 0;
    int wins = 0;
    int plays = 0;
  };
  int Sum(int Row::*field) const;
  // The first level (1-based) after which the average player holds cost.
  int LevelsFor(CurrencyType currency, int cost, int seeds) const;

  std::vector<Row> rows;
  int startCash = 0;
  int startDiamonds = 0;
  int startKeys = 0;
  std::vector<Price> prices;
};

}  // namespace GlamDash
