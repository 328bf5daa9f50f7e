/*
 * Follows one finger at a time and turns its touches into button clicks and scrolling. Begin looks
 * up what lies under the finger and keeps the nearest Button and ScrollView, Handle scrolls as the
 * finger moves, and Release decides whether to click. Hit tests walk the canvases and their trees
 * from the front to the back. The draw order is read only when a touch begins or ends, so callers
 * may pass an empty one for other phases.
 */
#include "platform/ui/UiPointer.h"

#include <cmath>

#include "platform/input/InputSystem.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/ScrollView.h"

namespace Platform {

namespace {

// A see-through image (an empty ad slot) or one that is no touch target lets
// touches by; a button catches them even unseen (a hidden tap area).
bool CatchesTouches(const SceneObject& object) {
  const Image* image = object.GetComponent<Image>();
  if (image != nullptr && image->IsEnabled() && image->raycastTarget && image->color.a > 0) return true;
  const Button* button = object.GetComponent<Button>();
  return button != nullptr && button->IsEnabled();
}

// Children are drawn over their parent and later siblings over earlier
// ones: the search runs the other way.
SceneObject* Topmost(SceneObject& object, Vec2 point, bool clipped, const Rect& clip) {
  if (!object.ActiveInHierarchy()) return nullptr;
  RectNode* rect = object.GetComponent<RectNode>();
  Rect inner = clip;
  bool innerClipped = clipped;
  if (const ScrollView* view = object.GetComponent<ScrollView>(); view != nullptr) {
    // A nested view can only narrow the window it lies in. The new window holds for the children;
    // the view's own object is still tested against the outer clip below.
    inner = clipped ? clip.Intersection(view->ViewRect()) : view->ViewRect();
    innerClipped = true;
  }
  if (!innerClipped || inner.Contains(point)) {
    const std::vector<Node*>& children = object.GetNode().Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      if (SceneObject* hit = Topmost((*it)->Object(), point, innerClipped, inner)) return hit;
    }
  }
  // Tested after the children, so an object without a rectangle can still have children that are
  // hit, and a child may reach beyond its parent's rectangle.
  if (rect == nullptr || (clipped && !clip.Contains(point))) return nullptr;
  Rect area = rect->ScreenRect();
  if (area.Empty() || !area.Contains(point) || !CatchesTouches(object)) return nullptr;
  return &object;
}

template <class T>
T* NearestAbove(SceneObject& object) {
  // The search starts at the object itself and passes over disabled components, so a touch on an
  // image inside a button finds that button.
  for (Node* at = &object.GetNode(); at != nullptr; at = at->Parent()) {
    T* found = at->Object().GetComponent<T>();
    if (found != nullptr && found->IsEnabled()) return found;
  }
  return nullptr;
}

}  // namespace

SceneObject* UiPointer::TargetAt(const std::vector<Canvas*>& drawOrder, Vec2 point) {
  for (auto it = drawOrder.rbegin(); it != drawOrder.rend(); ++it) {
    if (SceneObject* hit = Topmost((*it)->Object(), point, false, {})) return hit;
  }
  return nullptr;
}

Button* UiPointer::ButtonAt(const std::vector<Canvas*>& drawOrder, Vec2 point) {
  SceneObject* target = TargetAt(drawOrder, point);
  return target != nullptr ? NearestAbove<Button>(*target) : nullptr;
}

void UiPointer::Handle(const std::vector<Touch>& touches, const std::vector<Canvas*>& drawOrder) {
  for (const Touch& touch : touches) {
    if (!down) {
      if (touch.phase == TouchPhase::Began) Begin(drawOrder, touch.fingerId, touch.position);
      continue;
    }
    // Other fingers are ignored until the followed one ends or is cancelled.
    if (touch.fingerId != finger) continue;
    switch (touch.phase) {
      // A new start from the finger already followed replaces the old press without a click.
      case TouchPhase::Began:
        Begin(drawOrder, touch.fingerId, touch.position);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary: {
        Vec2 moved{touch.position.x - start.x, touch.position.y - start.y};
        // The distance is taken from where the press began, not from the last frame: (6, 8) is 10
        // and still a tap, (9, 12) is 15 and scrolls. Once set, scrolling stays on until the next
        // Begin, so dragging back to the start does not click.
        if (!scrolling && scroll && std::hypot(moved.x, moved.y) > kDragSlop) scrolling = true;
        if (scrolling && scroll) scroll->ScrollBy(touch.deltaPosition.y);
        break;
      }
      case TouchPhase::Ended:
        Release(drawOrder, touch.position);
        break;
      case TouchPhase::Cancelled:
        down = false;
        break;
    }
  }
}

void UiPointer::Begin(const std::vector<Canvas*>& drawOrder, int fingerId, Vec2 point) {
  down = true;
  finger = fingerId;
  start = point;
  scrolling = false;
  // Both may be found, as for a button inside a scroll view; the later movement decides between
  // click and scroll.
  SceneObject* target = TargetAt(drawOrder, point);
  pressed = target != nullptr ? NearestAbove<Button>(*target) : nullptr;
  scroll = target != nullptr ? NearestAbove<ScrollView>(*target) : nullptr;
}

void UiPointer::Release(const std::vector<Canvas*>& drawOrder, Vec2 point) {
  down = false;
  // A drag that scrolled, or a finger lifted off the button, presses nothing.
  if (scrolling || !pressed) return;
  Button* button = pressed.Get();
  // Looks again at what is under the finger, so a button that was covered or hidden during the
  // press is not clicked.
  if (ButtonAt(drawOrder, point) != button) return;
  button->Click();
}

}  // namespace Platform
