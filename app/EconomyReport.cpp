/*
 * Accumulates the currency earned per level over several bot runs and prints averages, running
 * totals and how many levels each shop price takes to reach. Results go in through Add, starting
 * balances through SetStart and prices through ReadPrices or SetPrices; Print then reads all three
 * without changing them. Rows hold plain sums, and averaging happens only when the report is made.
 */
#include "app/EconomyReport.h"

#include <algorithm>
#include <iomanip>
#include <set>

#include "core/GameTypeNames.h"
#include "platform/reflection/TypeRegistry.h"
#include "platform/scene/Engine.h"

namespace GlamDash {

namespace {

// Levels listed before the table is cut short; the last level is still printed. With 60 levels,
// the table shows 1 to 40 and then 60.
constexpr std::size_t kRowsShown = 40;

const char* CurrencyName(CurrencyType type) {
  switch (type) {
    case CurrencyType::SC:
      return "cash";
    case CurrencyType::HC:
      return "diamonds";
    case CurrencyType::Key:
      return "keys";
    default:
      return "other";
  }
}

}  // namespace

// Index is zero-based and negative ones are ignored. Levels may arrive in any order: the table
// grows to fit, and skipped levels stay as zero rows until their results come. Adding the same
// index again, as for another seed, sums into the same row.
void EconomyReport::Add(int index, const LevelResult& result) {
  if (index < 0) return;
  if (rows.size() <= static_cast<std::size_t>(index)) rows.resize(static_cast<std::size_t>(index) + 1);
  Row& row = rows[static_cast<std::size_t>(index)];
  row.cash += result.cash;
  row.diamonds += result.diamonds;
  row.keys += result.keys;
  row.wins += result.outcome == LevelResult::Outcome::Won ? 1 : 0;
  ++row.plays;
}

void EconomyReport::SetStart(int cash, int diamonds, int keys) {
  startCash = cash;
  startDiamonds = diamonds;
  startKeys = keys;
}

// Recognises a price by its shape, not its class: any registered field whose JSON value is an
// object with both CostType and Cost. A new catalogue type is therefore picked up without changes
// here. Earlier prices are dropped first.
void EconomyReport::ReadPrices(Platform::Engine& engine) {
  prices.clear();
  engine.ForEachObject([&](Platform::SceneObject& object) {
    for (const auto& component : object.Components()) {
      const Platform::ClassInfo* info = engine.Types().ClassOf(*component);
      if (info == nullptr) continue;
      void* self = info->cast(component.get());
      for (const Platform::FieldInfo& field : info->fields) {
        Platform::Json value = field.get(self, Platform::ValueContext{&engine, {}});
        if (!value.is_object() || !value.contains("CostType") || !value.contains("Cost")) continue;
        Price price;
        price.item = object.Path();
        // FromJson returns an error text, so a non-empty result means the currency was not
        // understood and the record is skipped.
        if (!Platform::ValueTraits<CurrencyType>::FromJson(value["CostType"], price.currency, {}).empty()) continue;
        if (!value["Cost"].is_number()) continue;
        price.cost = value["Cost"].get<int>();
        // Videos, paid offers and prizes are not earned by playing.
        bool earned = price.currency == CurrencyType::SC || price.currency == CurrencyType::HC ||
                      price.currency == CurrencyType::Key;
        if (price.cost <= 0 || !earned) continue;
        prices.push_back(price);
      }
    }
  });
  SetPrices(std::move(prices));
}

void EconomyReport::SetPrices(std::vector<Price> given) {
  prices = std::move(given);
  // Groups prices by currency, cheapest first. The stable sort keeps equal prices in the order
  // found, so the example item Print names for a tier is the first one found.
  std::stable_sort(prices.begin(), prices.end(), [](const Price& a, const Price& b) {
    return a.currency != b.currency ? a.currency < b.currency : a.cost < b.cost;
  });
}

int EconomyReport::Sum(int Row::*field) const {
  int total = 0;
  for (const Row& row : rows) total += row.*field;
  return total;
}

// Walks the levels in order, adding each row's sum divided by seeds to the starting balance.
// Starting with 100 cash and earning 300 per row over 3 seeds, a cost of 250 gives 200 after level
// one and 300 after level two, so the answer is 2. Returns 0 when the starting balance already
// suffices and -1 when the played levels never reach the cost.
int EconomyReport::LevelsFor(CurrencyType currency, int cost, int seeds) const {
  double held = currency == CurrencyType::SC ? startCash : currency == CurrencyType::HC ? startDiamonds : startKeys;
  if (held >= cost) return 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    int earned = currency == CurrencyType::SC ? row.cash : currency == CurrencyType::HC ? row.diamonds : row.keys;
    held += static_cast<double>(earned) / seeds;
    if (held >= cost) return static_cast<int>(i) + 1;
  }
  return -1;
}

void EconomyReport::Print(std::ostream& out, int seeds) const {
  out << "economy (average per level over " << seeds << (seeds == 1 ? " seed" : " seeds") << "; start: cash "
      << startCash << ", diamonds " << startDiamonds << ", keys " << startKeys << ")\n";
  out << "  level   won    cash  diamonds   keys   total cash  total diamonds  total keys\n";
  double cash = startCash, diamonds = startDiamonds, keys = startKeys;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    // A level without plays has zero sums, so dividing by 1 prints zeros instead of dividing by
    // zero.
    double n = row.plays > 0 ? row.plays : 1;
    cash += row.cash / n;
    diamonds += row.diamonds / n;
    keys += row.keys / n;
    // Skips only the printing; the totals above must already include this level, or the last row's
    // totals would be short.
    if (i >= kRowsShown && i + 1 != rows.size()) continue;
    out << std::fixed << std::setprecision(1) << "  " << std::setw(5) << i + 1 << std::setw(6)
        << (100.0 * row.wins / n) << "%" << std::setw(7) << row.cash / n << std::setw(10) << row.diamonds / n
        << std::setw(7) << row.keys / n << std::setw(13) << cash << std::setw(16) << diamonds << std::setw(12) << keys
        << '\n';
  }
  if (prices.empty()) {
    out << "shop tiers: no prices in the scene\n";
    return;
  }
  out << "shop tiers (levels played before the price is held, nothing spent):\n";
  std::set<std::pair<int, int>> printed;
  for (const Price& price : prices) {
    // Items with the same currency and cost form one tier, printed at its first item and counted
    // below.
    if (!printed.insert({static_cast<int>(price.currency), price.cost}).second) continue;
    int count = static_cast<int>(std::count_if(prices.begin(), prices.end(), [&](const Price& p) {
      return p.currency == price.currency && p.cost == price.cost;
    }));
    int levels = LevelsFor(price.currency, price.cost, seeds);
    out << "  " << std::setw(6) << price.cost << ' ' << std::left << std::setw(9) << CurrencyName(price.currency)
        << std::right << " (" << count << (count == 1 ? " item" : " items") << ", e.g. " << price.item << "): "
        << (levels < 0 ? std::string("not within ") + std::to_string(rows.size()) + " levels"
                       : std::to_string(levels) + " levels")
        << '\n';
  }
}

}  // namespace GlamDash
