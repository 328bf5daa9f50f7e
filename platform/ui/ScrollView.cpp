/*
 * Scrolls content vertically by moving its node, with no stored scroll position: the position is
 * worked out from the screen rectangles of viewport and content whenever it is asked for. Dragging
 * and bringing an area into view turn pixels into a change of that position and go through its
 * setter, which clamps it to the ends. After a layout, KeepContentInside corrects content whose
 * size or place no longer fits. Screen y grows upwards, so a rectangle's y is its bottom edge.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/diagnostics/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/UiSystem.h"

namespace Platform {

void ScrollView::Reflect(ClassBuilder<ScrollView>& c) {
  c.Field("content", &ScrollView::content)
      .Field("viewport", &ScrollView::viewport)
      .Field("vertical", &ScrollView::vertical)
      .Property<float>(
          "verticalNormalizedPosition", [](ScrollView& s) { return s.VerticalNormalizedPosition(); },
          [](ScrollView& s, float v) { s.SetVerticalNormalizedPosition(v); })
      .Op("ScrollBy", &ScrollView::ScrollBy);
}

RectNode* ScrollView::Viewport() const {
  if (RectNode* set = viewport.Get()) return set;
  return GetComponent<RectNode>();
}

// With a viewport from 100 to 400 and content 900 high whose bottom is at -200, travel is 600 and
// the position is (100 + 200) / 600 = 0.5. The result is not clamped: content dragged past an end
// gives a value outside 0 to 1.
float ScrollView::VerticalNormalizedPosition() const {
  RectNode* area = Viewport();
  RectNode* inside = content.Get();
  if (area == nullptr || inside == nullptr) return 1;
  Rect view = area->ScreenRect();
  Rect full = inside->ScreenRect();
  float travel = full.height - view.height;
  if (travel <= 0) return 1;
  return (view.y - full.y) / travel;
}

void ScrollView::SetVerticalNormalizedPosition(float position) {
  RectNode* area = Viewport();
  RectNode* inside = content.Get();
  if (area == nullptr || inside == nullptr) {
    Log::Error("scroll view " + Object().Path() + " has no content or viewport to scroll");
    return;
  }
  // Clamping would let a NaN through and put it into the node's position.
  if (!std::isfinite(position)) {
    Log::Error("scroll view " + Object().Path() + ": position must be a number");
    return;
  }
  Rect view = area->ScreenRect();
  Rect full = inside->ScreenRect();
  float travel = std::max(0.0f, full.height - view.height);
  float wantedBottom = view.y - std::clamp(position, 0.0f, 1.0f) * travel;
  // Content that fits is lined up with the viewport's top whatever position was asked for: 200
  // high in a viewport from 100 to 400, its bottom goes to 200.
  if (travel == 0) wantedBottom = view.y + view.height - full.height;
  Node& node = inside->GetNode();
  Vec3 world = node.Position();
  // Moves by the difference between wanted and present bottom edge, so the content's pivot does
  // not matter.
  node.SetPosition({world.x, world.y + wantedBottom - full.y, world.z});
}

void ScrollView::ScrollBy(float pixels) {
  if (!IsActiveAndEnabled() || !vertical) return;
  RectNode* area = Viewport();
  RectNode* inside = content.Get();
  if (area == nullptr || inside == nullptr) return;
  float travel = inside->ScreenRect().height - area->ScreenRect().height;
  if (travel <= 0) return;
  // Content moving up shows what lies lower, hence the minus: 60 pixels over a travel of 600 lower
  // the position by 0.1.
  SetVerticalNormalizedPosition(VerticalNormalizedPosition() - pixels / travel);
}

void ScrollView::BringIntoView(const Rect& area) {
  RectNode* region = Viewport();
  RectNode* inside = content.Get();
  if (region == nullptr || inside == nullptr) return;
  Rect view = region->ScreenRect();
  float travel = inside->ScreenRect().height - view.height;
  if (travel <= 0) return;
  float overTop = area.y + area.height - (view.y + view.height);
  // When the bottom is cut off, the move is limited by the space above the area's top, so that a
  // tall area ends with its top at the viewport's top. In a viewport from 100 to 400, an area from
  // -50 to 350 lacks 150 below but moves up only 50.
  float underBottom = view.y - area.y;
  // Positive moves the content down, which shows what lies above.
  float down = overTop > 0 ? overTop : (underBottom > 0 ? -std::min(underBottom, -overTop) : 0);
  if (down == 0) return;
  SetVerticalNormalizedPosition(VerticalNormalizedPosition() + down / travel);
}

void ScrollView::OnCreate() { UiSystem::Of(GetEngine()).AddScrollView(*this); }

void ScrollView::OnDestroy() { UiSystem::Of(GetEngine()).RemoveScrollView(*this); }

void ScrollView::KeepContentInside() {
  RectNode* area = Viewport();
  RectNode* inside = content.Get();
  if (area == nullptr || inside == nullptr) return;
  Rect view = area->ScreenRect();
  Rect full = inside->ScreenRect();
  float travel = full.height - view.height;
  // The tolerance of 0.01 keeps rounding noise from moving the content after each layout.
  bool fitsButMoved = travel <= 0 && std::abs(full.y + full.height - (view.y + view.height)) > 0.01f;
  bool pastAnEnd = travel > 0 && (full.y > view.y + 0.01f || full.y + full.height < view.y + view.height - 0.01f);
  if (fitsButMoved || pastAnEnd) SetVerticalNormalizedPosition(std::clamp(VerticalNormalizedPosition(), 0.0f, 1.0f));
}

Rect ScrollView::ViewRect() const {
  RectNode* area = Viewport();
  return area != nullptr ? area->ScreenRect() : Rect{};
}

Rect ScrollView::VisibleRect(RectNode& rect) {
  Rect visible = rect.ScreenRect();
  // Starts at the parent, so a scroll view's own rectangle is not cut by its own viewport.
  for (const Node* above = rect.GetNode().Parent(); above != nullptr; above = above->Parent()) {
    if (const ScrollView* view = above->Object().GetComponent<ScrollView>(); view != nullptr) {
      visible = visible.Intersection(view->ViewRect());
    }
  }
  return visible;
}

}  // namespace Platform
