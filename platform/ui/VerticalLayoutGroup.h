#pragma once

#include "platform/ui/LayoutGroup.h"

namespace Platform {

// Stacks the children from the top, spacing apart. A group that controls a
// child's size on an axis sets it from the child's own sizes (widths fill the
// room when forced to expand; heights share what is left over among the
// flexible children).
class VerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childControlWidth = true;
  bool childControlHeight = true;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;

  LayoutSizes MeasureLayout(int axis) override;
  void ApplyLayout(int axis) override;

  static void Reflect(ClassBuilder<VerticalLayoutGroup>& c);

 private:
  LayoutSizes ChildSizes(RectNode& child, int axis) const;
  void ApplyAcross(int axis);
  void ApplyAlong(int axis);
};

}  // namespace Platform
