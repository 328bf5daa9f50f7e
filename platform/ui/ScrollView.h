#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/reflection/TypeRegistry.h"

namespace Platform {

class RectNode;

// A window (the viewport, its own rectangle unless set) onto taller content
// that scrolls vertically. The vertical normalized position is 1 with the
// content's top at the window's top and 0 with its bottom at the bottom;
// content that fits is always at 1. Setting the position moves the content
// at once. A disabled scroll view keeps its content where it is and refuses
// to scroll.
class ScrollView : public Component {
 public:
  Ref<RectNode> content;
  Ref<RectNode> viewport;
  bool vertical = true;

  float VerticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float position);
  // A drag of the content by that many screen pixels (up is positive),
  // kept inside the content.
  void ScrollBy(float pixels);

  static void Reflect(ClassBuilder<ScrollView>& c);

 private:
  RectNode* Viewport() const;
};

}  // namespace Platform
