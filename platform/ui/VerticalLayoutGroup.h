#pragma once

#include "platform/ui/LayoutGroup.h"

namespace Platform {

// Stacks the children from the top, spacing apart. A group that controls a
// child's size on an axis sets it from the child's own sizes (widths fill the
// room when forced to expand; heights share what is left over among the
// flexible children).
class VerticalLayoutGroup : public LayoutGroup {
 public:
  float Spacing() const { return spacing; }
  void SetSpacing(float value) { SetLayoutField(*this, spacing, value); }
  bool ChildControlWidth() const { return childControlWidth; }
  void SetChildControlWidth(bool value) { SetLayoutField(*this, childControlWidth, value); }
  bool ChildControlHeight() const { return childControlHeight; }
  void SetChildControlHeight(bool value) { SetLayoutField(*this, childControlHeight, value); }
  bool ChildForceExpandWidth() const { return childForceExpandWidth; }
  void SetChildForceExpandWidth(bool value) { SetLayoutField(*this, childForceExpandWidth, value); }
  bool ChildForceExpandHeight() const { return childForceExpandHeight; }
  void SetChildForceExpandHeight(bool value) { SetLayoutField(*this, childForceExpandHeight, value); }

  LayoutSizes MeasureLayout(int axis) override;
  void ApplyLayout(int axis) override;

  static void Reflect(ClassBuilder<VerticalLayoutGroup>& c);

 private:
  LayoutSizes ChildSizes(RectNode& child, int axis) const;
  void ApplyAcross(int axis);
  void ApplyAlong(int axis);

  float spacing = 0;
  bool childControlWidth = true;
  bool childControlHeight = true;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
};

}  // namespace Platform
