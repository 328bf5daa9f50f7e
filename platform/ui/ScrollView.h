#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/reflection/TypeRegistry.h"
#include "platform/ui/Vec2.h"

namespace Platform {

class RectNode;

// A window (the viewport, its own rectangle unless set) onto taller content
// that scrolls vertically. The vertical normalized position is 1 with the
// content's top at the window's top and 0 with its bottom at the bottom;
// content that fits is always at 1. Setting the position moves the content
// at once. A disabled scroll view keeps its content where it is and refuses
// to scroll. Whatever lies inside it is drawn, and can be touched, only
// within the viewport.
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
  // Scrolls the least that shows all of a screen rectangle of the content
  // (its top, when it is taller than the viewport), enabled or not.
  void BringIntoView(const Rect& area);

  // The viewport on screen.
  Rect ViewRect() const;
  // What a player sees of a widget: its screen rectangle cut by the view of
  // every scroll view above it; empty when none of it shows.
  static Rect VisibleRect(RectNode& rect);

  // After a layout: content that shrank or grew is put back inside, so
  // content that fits sits at the top.
  void KeepContentInside();

  static void Reflect(ClassBuilder<ScrollView>& c);

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  RectNode* Viewport() const;
};

}  // namespace Platform
