#pragma once

#include <array>

namespace GlamDash {

// The bot's choices along one row of its cells across the track: for a
// range of cells, the cell with the highest value, ties to the left.
class RowMax {
 public:
  static constexpr int kCells = 33;
  using Row = std::array<float, kCells>;
  using Cells = std::array<int, kCells>;

  // A table for answering any range of one row in O(1).
  void Build(const Row& values);
  // The best cell in [from, to] of the row last built.
  int Best(int from, int to) const;

  // The same answer as Best, looking at each cell of the range: cheaper
  // than building the table for one or a few ranges.
  static int LeftmostBest(const Row& values, int from, int to);
  // For every cell c, the best cell in [c - reach, c + reach] (clipped to
  // the row).
  static void BestWithin(const Row& values, int reach, Cells& out);

 private:
  std::array<std::array<int, kCells>, 6> table{};
  const Row* row = nullptr;
};

}  // namespace GlamDash
