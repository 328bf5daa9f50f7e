/*
 * Resizes the object's own rectangle along one axis, from the sizes stored in its layoutSizes.
 * That axis must therefore be measured before ApplyLayout runs, or the rectangle takes outdated
 * sizes.
 */
#include "platform/ui/ContentSizeFitter.h"

#include "platform/ui/RectNode.h"

namespace Platform {

void ContentSizeFitter::Reflect(ClassBuilder<ContentSizeFitter>& c) {
  c.Field("horizontalFit", &ContentSizeFitter::horizontalFit).Field("verticalFit", &ContentSizeFitter::verticalFit);
}

void ContentSizeFitter::ApplyLayout(int axis) {
  FitMode fit = axis == 0 ? horizontalFit : verticalFit;
  RectNode* rect = GetComponent<RectNode>();
  if (fit == FitMode::Unconstrained || rect == nullptr) return;
  const LayoutSizes& sizes = rect->layoutSizes[axis];
  rect->SetSizeWithCurrentAnchors(axis, fit == FitMode::MinSize ? sizes.min : sizes.preferred);
}

}  // namespace Platform
