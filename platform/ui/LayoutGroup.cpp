/*
 * Gathers the child rectangles that a layout group places and does the padding and alignment
 * arithmetic for one axis at a time, 0 being horizontal.
 */
#include "platform/ui/LayoutGroup.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/RectNode.h"

namespace Platform {

void LayoutGroup::Reflect(ClassBuilder<LayoutGroup>& c) {
  c.Field("padding", &LayoutGroup::padding).Field("childAlignment", &LayoutGroup::childAlignment);
}

RectNode* LayoutGroup::Self() const { return GetComponent<RectNode>(); }

// Children whose own active flag is off, or that have no RectNode, take no room.
std::vector<RectNode*> LayoutGroup::Children() const {
  std::vector<RectNode*> children;
  for (Node* child : GetNode().Children()) {
    SceneObject& object = child->Object();
    if (!object.ActiveSelf()) continue;
    if (RectNode* rect = object.GetComponent<RectNode>()) children.push_back(rect);
  }
  return children;
}

float LayoutGroup::PaddingStart(int axis) const { return static_cast<float>(axis == 0 ? padding.left : padding.top); }

float LayoutGroup::PaddingTotal(int axis) const {
  return static_cast<float>(axis == 0 ? padding.left + padding.right : padding.top + padding.bottom);
}

float LayoutGroup::StartOffset(int axis, float required) const {
  RectNode* self = Self();
  float room = self != nullptr ? self->Size()[axis] - PaddingTotal(axis) : 0;
  return PaddingStart(axis) + (room - required) * AlignmentOnAxis(childAlignment, axis);
}

}  // namespace Platform
