#pragma once

#include <array>
#include <string_view>

#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Vec2.h"

namespace Platform {

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

template <>
struct EnumNames<GridConstraint> {
  static constexpr std::array<std::string_view, 3> names = {"Flexible", "FixedColumnCount", "FixedRowCount"};
};

// Puts the children in cells of one size, row by row from the upper left.
// Flexible grids take as many columns as fit the width.
class GridLayoutGroup : public LayoutGroup {
 public:
  const Vec2& CellSize() const { return cellSize; }
  void SetCellSize(const Vec2& value) { SetLayoutField(*this, cellSize, value); }
  const Vec2& Spacing() const { return spacing; }
  void SetSpacing(const Vec2& value) { SetLayoutField(*this, spacing, value); }
  GridConstraint Constraint() const { return constraint; }
  void SetConstraint(GridConstraint value) { SetLayoutField(*this, constraint, value); }
  int ConstraintCount() const { return constraintCount; }
  void SetConstraintCount(int value) { SetLayoutField(*this, constraintCount, value); }

  LayoutSizes MeasureLayout(int axis) override;
  void ApplyLayout(int axis) override;

  static void Reflect(ClassBuilder<GridLayoutGroup>& c);

 private:
  int Columns(int childCount) const;
  float Span(int axis, int cells) const;

  Vec2 cellSize{100, 100};
  Vec2 spacing;
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;
};

}  // namespace Platform
