/*
 * Works per axis in two steps: MeasureLayout folds the children's sizes into the group's own, and
 * ApplyLayout hands the group's actual size back out to them. Vertically the sizes add up;
 * horizontally the largest child decides. Both steps take a child's numbers from ChildSizes, which
 * reads layoutSizes for a controlled child, so these must be filled in for that axis before the
 * group is measured.
 */
#include "platform/ui/VerticalLayoutGroup.h"

#include <algorithm>

#include "platform/ui/RectNode.h"

namespace Platform {

namespace {

// The stacking axis, as an index into Vec2: 1 is y.
constexpr int kAlong = 1;

}  // namespace

void VerticalLayoutGroup::Reflect(ClassBuilder<VerticalLayoutGroup>& c) {
  c.Inherit<LayoutGroup>()
      .Field("spacing", &VerticalLayoutGroup::spacing)
      .Field("childControlWidth", &VerticalLayoutGroup::childControlWidth)
      .Field("childControlHeight", &VerticalLayoutGroup::childControlHeight)
      .Field("childForceExpandWidth", &VerticalLayoutGroup::childForceExpandWidth)
      .Field("childForceExpandHeight", &VerticalLayoutGroup::childForceExpandHeight);
}

// A child the group does not control counts its present size as both minimum and preferred, so the
// space planned for it is never smaller than it is.
LayoutSizes VerticalLayoutGroup::ChildSizes(RectNode& child, int axis) const {
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  LayoutSizes sizes;
  if (control) {
    sizes = child.layoutSizes[axis];
  } else {
    sizes.min = sizes.preferred = child.Size()[axis];
  }
  // Forced expansion gives a child at least one share of the surplus; one that asks for more keeps
  // its larger share.
  if (expand) sizes.flexible = std::max(sizes.flexible, 1.0f);
  return sizes;
}

LayoutSizes VerticalLayoutGroup::MeasureLayout(int axis) {
  LayoutSizes total;
  std::vector<RectNode*> children = Children();
  for (RectNode* child : children) {
    LayoutSizes sizes = ChildSizes(*child, axis);
    if (axis == kAlong) {
      total.min += sizes.min;
      total.preferred += sizes.preferred;
      total.flexible += sizes.flexible;
    } else {
      total.min = std::max(total.min, sizes.min);
      total.preferred = std::max(total.preferred, sizes.preferred);
      total.flexible = std::max(total.flexible, sizes.flexible);
    }
  }
  // Three children have two gaps. The test also keeps size() - 1 from wrapping around when there
  // are no children.
  if (axis == kAlong && children.size() > 1) {
    float gaps = spacing * static_cast<float>(children.size() - 1);
    total.min += gaps;
    total.preferred += gaps;
  }
  total.min += PaddingTotal(axis);
  // Keeps preferred from falling below min, so the divisor in ApplyAlong cannot be negative.
  total.preferred = std::max(total.preferred + PaddingTotal(axis), total.min);
  return total;
}

void VerticalLayoutGroup::ApplyLayout(int axis) {
  if (Self() == nullptr) return;
  if (axis == kAlong) {
    ApplyAlong(axis);
  } else {
    ApplyAcross(axis);
  }
}

void VerticalLayoutGroup::ApplyAcross(int axis) {
  float room = Self()->Size()[axis] - PaddingTotal(axis);
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  for (RectNode* child : Children()) {
    LayoutSizes sizes = ChildSizes(*child, axis);
    // A flexible child fills the room, others stop at their preferred size: with room 200, min 50
    // and preferred 120, the result is 200 or 120. The inner max keeps the upper bound from
    // dropping below min, which std::clamp requires.
    float size = control ? std::clamp(room, sizes.min, sizes.flexible > 0 ? std::max(room, sizes.min) : sizes.preferred)
                         : child->Size()[axis];
    child->SetInsetAndSize(axis, StartOffset(axis, size), size);
  }
}

void VerticalLayoutGroup::ApplyAlong(int axis) {
  LayoutSizes total = MeasureLayout(axis);
  float size = Self()->Size()[axis];
  float position = PaddingStart(axis);
  float surplus = size - total.preferred;
  float flexibleShare = 0;
  // The surplus per unit of flexibility: size 300, preferred 200 and a flexible total of 2 give
  // 50.
  if (surplus > 0 && total.flexible > 0) flexibleShare = surplus / total.flexible;
  // Nobody takes the surplus, so the stack is aligned as one block. StartOffset gets its size
  // without the padding that MeasureLayout added.
  if (surplus > 0 && total.flexible == 0) position = StartOffset(axis, total.preferred - PaddingTotal(axis));
  float towardPreferred = 1;
  // How far children grow from min to preferred: totals of 100 and 200 in a size of 150 give 0.5,
  // so a child of 20 to 60 gets 40. Below the total minimum it stays 0 and the children overrun
  // the group. Equal totals skip the division by zero.
  if (total.min != total.preferred)
    towardPreferred = std::clamp((size - total.min) / (total.preferred - total.min), 0.0f, 1.0f);
  bool control = axis == 0 ? childControlWidth : childControlHeight;
  for (RectNode* child : Children()) {
    LayoutSizes sizes = ChildSizes(*child, axis);
    float cell = sizes.min + (sizes.preferred - sizes.min) * towardPreferred + sizes.flexible * flexibleShare;
    if (control) {
      child->SetInsetAndSize(axis, position, cell);
    } else {
      float own = child->Size()[axis];
      // The child keeps its own size and is shifted inside its cell: cell 80, own 50 and an
      // alignment of 0.5 move it by 15.
      child->SetInsetAndSize(axis, position + (cell - own) * AlignmentOnAxis(ChildAlignment(), axis), own);
    }
    // Advances by the cell, not the child's own size, so later children stay where they were
    // planned.
    position += cell + spacing;
  }
}

}  // namespace Platform
