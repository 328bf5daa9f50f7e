/*
 * Lays out a tree of rectangles by recursion, one axis at a time. Measure stores each node's
 * merged sizes in layoutSizes, Apply then runs the layout controllers, and Follow ends the pass
 * once both axes are done.
 */
#include "platform/ui/UiLayout.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutSource.h"
#include "platform/ui/RectNode.h"

namespace Platform {

namespace {

template <class Visit>
void ForEachChildRect(RectNode& node, bool shownOnly, Visit visit) {
  // A child without a RectNode is passed over together with everything below it.
  for (Node* child : node.GetNode().Children()) {
    SceneObject& object = child->Object();
    if (shownOnly && !object.ActiveSelf()) continue;
    if (RectNode* rect = object.GetComponent<RectNode>()) visit(*rect);
  }
}

}  // namespace

void UiLayout::Run(Canvas& canvas, const Vec2& screen) {
  canvas.PlaceOnScreen(screen);
  RunBelow(*canvas.GetComponent<RectNode>());
}

void UiLayout::RunBelow(RectNode& node) {
  // The horizontal axis must be finished first, because a vertical size can depend on the width: a
  // wrapping Text measures its height at the width it was just given.
  for (int axis = 0; axis < 2; ++axis) {
    Measure(node, axis);
    Apply(node, axis);
  }
  Follow(node);
}

void UiLayout::Measure(RectNode& node, int axis) {
  // Children go first so that their sizes for this axis are current when this node's sources are
  // asked.
  ForEachChildRect(node, true, [axis](RectNode& child) { Measure(child, axis); });
  LayoutSizes sizes;
  for (const auto& component : node.Object().Components()) {
    auto* source = CastComponent<LayoutSource>(component.get());
    if (source == nullptr || !component->IsEnabled()) continue;
    LayoutSizes asked = source->MeasureLayout(axis);
    // The largest request wins for each value separately. Sources asking min 50, preferred 80 and
    // min 100, preferred 0 merge to 100 and 80, and the preferred size is then raised to 100.
    sizes.min = std::max(sizes.min, asked.min);
    sizes.preferred = std::max(sizes.preferred, asked.preferred);
    sizes.flexible = std::max(sizes.flexible, asked.flexible);
  }
  sizes.preferred = std::max(sizes.preferred, sizes.min);
  node.layoutSizes[axis] = sizes;
}

void UiLayout::Apply(RectNode& node, int axis) {
  // Controllers of the node's own size run before the others, whatever the order of the
  // components, so children are arranged in the size the node ends up with.
  for (bool selfFirst : {true, false}) {
    for (const auto& component : node.Object().Components()) {
      auto* controller = CastComponent<LayoutController>(component.get());
      if (controller == nullptr || !component->IsEnabled() || controller->ControlsSelf() != selfFirst) continue;
      controller->ApplyLayout(axis);
    }
  }
  ForEachChildRect(node, true, [axis](RectNode& child) { Apply(child, axis); });
}

void UiLayout::Follow(RectNode& node) {
  node.FollowAnchors();
  ForEachChildRect(node, true, [](RectNode& child) { Follow(child); });
}

}  // namespace Platform
