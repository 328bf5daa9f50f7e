#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "app/RowMax.h"

using GlamDash::RowMax;

namespace {

int PlainBest(const RowMax::Row& values, int from, int to) {
  int best = from;
  for (int i = from; i <= to; ++i) {
    if (values[static_cast<std::size_t>(i)] > values[static_cast<std::size_t>(best)]) best = i;
  }
  return best;
}

// The bot's plan depends on these picks cell by cell, ties included: every
// way of answering must pick exactly the cell a plain look at each would.
TEST(RowMax, EveryWayPicksTheLeftmostBestCellOfTheRange) {
  std::mt19937 random(7);
  // Few distinct values, so that ties are common; one spread row too.
  std::uniform_int_distribution<int> few(0, 3);
  std::uniform_real_distribution<float> spread(-20, 20);
  RowMax table;
  for (int trial = 0; trial < 200; ++trial) {
    RowMax::Row values{};
    for (float& v : values) v = trial % 4 == 0 ? spread(random) : static_cast<float>(few(random)) * 2.5f - 2.5f;
    table.Build(values);
    for (int reach = 0; reach <= RowMax::kCells + 2; ++reach) {
      RowMax::Cells within{};
      RowMax::BestWithin(values, reach, within);
      for (int c = 0; c < RowMax::kCells; ++c) {
        const int lo = std::max(0, c - reach);
        const int hi = std::min(RowMax::kCells - 1, c + reach);
        const int expected = PlainBest(values, lo, hi);
        ASSERT_EQ(within[static_cast<std::size_t>(c)], expected) << "trial " << trial << " reach " << reach << " cell " << c;
        ASSERT_EQ(table.Best(lo, hi), expected) << "trial " << trial << " range " << lo << ".." << hi;
        ASSERT_EQ(RowMax::LeftmostBest(values, lo, hi), expected);
      }
    }
  }
}

}  // namespace
