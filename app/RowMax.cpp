#include "app/RowMax.h"

#include <algorithm>
#include <cstddef>

namespace GlamDash {

namespace {

constexpr int kN = RowMax::kCells;

std::size_t At(int i) { return static_cast<std::size_t>(i); }

// The better of two cells, a left of b: the left one on a tie.
int Better(const RowMax::Row& values, int a, int b) { return values[At(b)] > values[At(a)] ? b : a; }

}  // namespace

void RowMax::Build(const Row& values) {
  for (int i = 0; i < kN; ++i) table[0][At(i)] = i;
  for (int level = 1; (1 << level) <= kN; ++level) {
    for (int i = 0; i + (1 << level) <= kN; ++i) {
      table[At(level)][At(i)] =
          Better(values, table[At(level - 1)][At(i)], table[At(level - 1)][At(i + (1 << (level - 1)))]);
    }
  }
  row = &values;
}

int RowMax::Best(int from, int to) const {
  int span = to - from + 1;
  int level = 31 - __builtin_clz(static_cast<unsigned>(span));
  return Better(*row, table[At(level)][At(from)], table[At(level)][At(to - (1 << level) + 1)]);
}

int RowMax::LeftmostBest(const Row& values, int from, int to) {
  int best = from;
  for (int i = from + 1; i <= to; ++i) {
    if (values[At(i)] > values[At(best)]) best = i;
  }
  return best;
}

void RowMax::BestWithin(const Row& values, int reach, Cells& out) {
  if (reach <= 0) {
    for (int c = 0; c < kN; ++c) out[At(c)] = c;
    return;
  }
  if (reach >= kN - 1) {
    // Every cell reaches the whole row.
    out.fill(LeftmostBest(values, 0, kN - 1));
    return;
  }
  // Blocks as wide as a window: a window lies within one block or across
  // the boundary of two, so it is answered by the best from its start to
  // the end of its block and the best from the start of the next block to
  // its end.
  const int width = 2 * reach + 1;
  Cells fromStart{};  // best from the start of the cell's block to the cell
  Cells toEnd{};      // best from the cell to the end of its block
  int lastStart = 0;
  for (int start = 0; start < kN; start += width) {
    const int end = std::min(start + width, kN) - 1;
    fromStart[At(start)] = start;
    for (int c = start + 1; c <= end; ++c) fromStart[At(c)] = Better(values, fromStart[At(c - 1)], c);
    toEnd[At(end)] = end;
    for (int c = end - 1; c >= start; --c) toEnd[At(c)] = Better(values, c, toEnd[At(c + 1)]);
    lastStart = start;
  }
  const int firstFull = std::min(reach, kN);
  const int lastFull = kN - 1 - reach;
  // Windows cut by the row's start lie in its first block.
  for (int c = 0; c < firstFull; ++c) out[At(c)] = fromStart[At(std::min(kN - 1, c + reach))];
  // Whole windows: a window that starts a block also ends it.
  for (int c = firstFull; c <= lastFull; ++c) out[At(c)] = Better(values, toEnd[At(c - reach)], fromStart[At(c + reach)]);
  // Windows cut by the row's end.
  for (int c = std::max(firstFull, lastFull + 1); c < kN; ++c) {
    const int lo = c - reach;
    out[At(c)] = lo >= lastStart ? toEnd[At(lo)] : Better(values, toEnd[At(lo)], fromStart[At(kN - 1)]);
  }
}

}  // namespace GlamDash
