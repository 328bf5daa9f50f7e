/*
 * Measures and places children in equal cells, filled row by row. Columns settles the column count
 * for placing and for the height. In a flexible grid it reads the current width, so the width must
 * be applied before the height is measured.
 */
#include "platform/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectNode.h"

namespace Platform {

void GridLayoutGroup::Reflect(ClassBuilder<GridLayoutGroup>& c) {
  c.Inherit<LayoutGroup>()
      .Field("cellSize", &GridLayoutGroup::cellSize)
      .Field("spacing", &GridLayoutGroup::spacing)
      .Field("constraint", &GridLayoutGroup::constraint)
      .Field("constraintCount", &GridLayoutGroup::constraintCount);
}

float GridLayoutGroup::Span(int axis, int cells) const {
  if (cells <= 0) return 0;
  // Gaps lie only between cells: three cells of 100 with a spacing of 10 span 320.
  return cellSize[axis] * static_cast<float>(cells) + spacing[axis] * static_cast<float>(cells - 1);
}

int GridLayoutGroup::Columns(int childCount) const {
  int count = std::max(1, constraintCount);
  if (constraint == GridConstraint::FixedColumnCount) return count;
  // Rounds up so that no child is left over: 7 children in 3 rows need 3 columns.
  if (constraint == GridConstraint::FixedRowCount) return std::max(1, (childCount + count - 1) / count);
  RectNode* self = Self();
  float room = self != nullptr ? self->Size().x - PaddingTotal(0) : 0;
  float step = cellSize.x + spacing.x;
  // A little slack so a width that fits exactly is not lost to rounding.
  int fit = step > 0 ? static_cast<int>(std::floor((room + spacing.x + 0.001f) / step)) : childCount;
  return std::max(1, fit);
}

LayoutSizes GridLayoutGroup::MeasureLayout(int axis) {
  int children = static_cast<int>(Children().size());
  LayoutSizes sizes;
  if (axis == 0) {
    int least = 1;
    // A flexible grid prefers a nearly square shape, 4 columns for 10 children, and can shrink to
    // a single column.
    int wanted = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(children))));
    if (constraint == GridConstraint::FixedColumnCount) least = wanted = std::max(1, constraintCount);
    if (constraint == GridConstraint::FixedRowCount) least = wanted = Columns(children);
    sizes.min = PaddingTotal(0) + Span(0, least);
    sizes.preferred = PaddingTotal(0) + Span(0, std::max(least, wanted));
    return sizes;
  }
  int columns = Columns(children);
  int rows = children == 0 ? 0 : (children + columns - 1) / columns;
  sizes.min = sizes.preferred = PaddingTotal(1) + Span(1, rows);
  return sizes;
}

void GridLayoutGroup::ApplyLayout(int axis) {
  std::vector<RectNode*> children = Children();
  if (Self() == nullptr || children.empty()) return;
  int count = static_cast<int>(children.size());
  // Capped so that alignment counts only columns in use: 2 children where 5 would fit are aligned
  // as 2 cells.
  int columns = std::min(Columns(count), count);
  int rows = (count + columns - 1) / columns;
  int cellsOnAxis = axis == 0 ? columns : rows;
  float start = StartOffset(axis, Span(axis, cellsOnAxis));
  for (int i = 0; i < count; ++i) {
    // With 3 columns, child 5 lands in column 2 of row 1, both counted from 0.
    int cell = axis == 0 ? i % columns : i / columns;
    float inset = start + (cellSize[axis] + spacing[axis]) * static_cast<float>(cell);
    children[static_cast<std::size_t>(i)]->SetInsetAndSize(axis, inset, cellSize[axis]);
  }
}

}  // namespace Platform
