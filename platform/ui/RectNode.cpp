/*
 * Works out a rectangle's size and position from its anchors and its parent's rectangle, and keeps
 * the scene node in step with them. Sizes are computed on demand by walking up the parents, while
 * positions live in the node, with the last anchor reference point remembered beside it. Reading
 * or writing a position therefore first brings the node and its ancestors up to date, which may
 * move them. Setters that change a layout field tell the layout.
 */
#include "platform/ui/RectNode.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"
#include "platform/ui/LayoutField.h"
#include "platform/ui/UiSystem.h"

namespace Platform {

void RectNode::Reflect(ClassBuilder<RectNode>& c) {
  c.Field("anchorMin", &RectNode::anchorMin)
      .Field("anchorMax", &RectNode::anchorMax)
      .Field("pivot", &RectNode::pivot)
      .Property<Vec2>(
          "anchoredPosition", [](RectNode& r) { return r.AnchoredPosition(); },
          [](RectNode& r, Vec2 v) { r.SetAnchoredPosition(v); })
      .Field("sizeDelta", &RectNode::sizeDelta)
      .Property<Rect>("rect", [](RectNode& r) { return r.ScreenRect(); });
}

RectNode* RectNode::Ensure(SceneObject& object) {
  if (RectNode* existing = object.GetComponent<RectNode>()) return existing;
  RectNode* made = object.AddComponent<RectNode>();
  // From here on anchors set by code move the node, as for an authored one.
  made->FollowAnchors();
  return made;
}

// The first FollowAnchors call records the reference point without moving the node, so its present
// place becomes its anchored position.
void RectNode::OnCreate() {
  if (!followsAnchors) FollowAnchors();
}

// Shown, hidden, added or taken away: the parent's layout changes too.
void RectNode::OnEnable() { TellLayoutShownOrHidden(*this); }
void RectNode::OnDisable() { TellLayoutShownOrHidden(*this); }
// The parent it left is not known here: everything is laid out again. A
// rectangle that is shown and switched on but not live yet (being cloned
// into its parent) was laid out nowhere, and says so when it goes live.
void RectNode::OnHierarchyPlaceChanged() {
  if (!IsActiveAndEnabled() && IsEnabled() && Object().ActiveInHierarchy()) return;
  UiSystem::Of(GetEngine()).MarkLayoutDirty();
}

void RectNode::LayoutChanged() { TellLayoutChanged(*this); }

void RectNode::SetAnchorMin(const Vec2& value) { Change(anchorMin, value); }

void RectNode::SetAnchorMax(const Vec2& value) { Change(anchorMax, value); }

void RectNode::SetAnchors(const Vec2& value) {
  SetAnchorMin(value);
  SetAnchorMax(value);
}

void RectNode::SetPivot(const Vec2& value) { Change(pivot, value); }

void RectNode::SetSizeDelta(const Vec2& value) { Change(sizeDelta, value); }

void RectNode::SetPlacedByCanvas(bool value) { Change(placedByCanvas, value); }

// The parent is kept as a handle together with the hierarchy version it was found under, so
// walking up costs a search only after the hierarchy changed. A missing parent rectangle is
// remembered as well, as an empty handle.
RectNode* RectNode::ParentRect() const {
  if (const std::uint64_t now = GetEngine().HierarchyVersion(); now != parentRectHierarchy) {
    parentRectHierarchy = now;
    SceneObject* parent = Object().Parent();
    RectNode* found = parent != nullptr ? parent->GetComponent<RectNode>() : nullptr;
    parentRect = found != nullptr ? found->Id() : HandleId{};
  }
  // The handle was taken from a RectNode; a gone one is null.
  return static_cast<RectNode*>(ResolveComponent(parentRect));
}

// With a parent 400 wide, anchors at 0.25 and 0.75 and a size delta of -20, the width is 0.5 * 400
// - 20 = 180. Without a parent rectangle, or when placed by the canvas, the size delta is the
// whole size.
Vec2 RectNode::Size() const {
  RectNode* parent = placedByCanvas ? nullptr : ParentRect();
  Vec2 parentSize = parent != nullptr ? parent->Size() : Vec2{};
  return (anchorMax - anchorMin).Scaled(parentSize) + sizeDelta;
}

Rect RectNode::LocalRect() const {
  Vec2 size = Size();
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// The point between the two anchors, chosen by the pivot, in the parent's own space. A parent 400
// wide with a centred pivot spans -200 to 200, so anchors 0.25 and 0.75 lie at -100 and 100, and a
// pivot of 0.5 gives 0.
Vec2 RectNode::AnchorReference() const {
  RectNode* parent = placedByCanvas ? nullptr : ParentRect();
  if (parent == nullptr) return {};
  Rect area = parent->LocalRect();
  Vec2 low = area.Min() + anchorMin.Scaled(area.Size());
  Vec2 high = area.Min() + anchorMax.Scaled(area.Size());
  return low + (high - low).Scaled(pivot);
}

void RectNode::FollowAnchors() {
  if (placedByCanvas) return;
  Vec2 reference = AnchorReference();
  // Only the shift of the reference is added, so a move made directly on the node survives and
  // counts as a change of anchored position.
  if (followsAnchors && !(reference == anchorReference)) {
    Vec3 local = GetNode().LocalPosition();
    local.x += reference.x - anchorReference.x;
    local.y += reference.y - anchorReference.y;
    GetNode().SetLocalPosition(local);
  }
  anchorReference = reference;
  followsAnchors = true;
}

void RectNode::FollowAnchorsUpward() {
  // Recursion rather than a list: reading a rectangle must not allocate.
  if (RectNode* parent = ParentRect()) parent->FollowAnchorsUpward();
  FollowAnchors();
}

Vec2 RectNode::AnchoredPosition() {
  FollowAnchorsUpward();
  const Vec3& local = GetNode().LocalPosition();
  return Vec2{local.x, local.y} - anchorReference;
}

// Catching up first matters: with a stale reference, the next follow would shift the node again.
void RectNode::SetAnchoredPosition(const Vec2& position) {
  FollowAnchorsUpward();
  Vec3 local = GetNode().LocalPosition();
  local.x = anchorReference.x + position.x;
  local.y = anchorReference.y + position.y;
  GetNode().SetLocalPosition(local);
}

Rect RectNode::ScreenRect() {
  FollowAnchorsUpward();
  Rect local = LocalRect();
  const Node& node = GetNode();
  Vec2 low{0, 0};
  Vec2 high{0, 0};
  // Corners are taken to world space one by one, so a rotated rectangle still gets its upright
  // bounding box. The first corner seeds both limits, otherwise the box would always include the
  // origin.
  for (int corner = 0; corner < 4; ++corner) {
    Vec3 point{corner % 2 == 0 ? local.x : local.x + local.width, corner < 2 ? local.y : local.y + local.height, 0};
    Vec3 world = node.TransformPoint(point);
    if (corner == 0) low = high = {world.x, world.y};
    low = {std::min(low.x, world.x), std::min(low.y, world.y)};
    high = {std::max(high.x, world.x), std::max(high.y, world.y)};
  }
  return {low.x, low.y, high.x - low.x, high.y - low.y};
}

// Solves Size() for the size delta: for 180 wanted in a parent of 400 with anchors 0.25 and 0.75,
// the delta becomes 180 - 200 = -20.
void RectNode::SetSizeWithCurrentAnchors(int axis, float size) {
  RectNode* parent = placedByCanvas ? nullptr : ParentRect();
  float parentSize = parent != nullptr ? parent->Size()[axis] : 0;
  Vec2 next = sizeDelta;
  next[axis] = size - (anchorMax[axis] - anchorMin[axis]) * parentSize;
  SetSizeDelta(next);
}

void RectNode::SetInsetAndSize(int axis, float inset, float size) {
  // Horizontal insets count from the left edge, vertical ones from the top.
  float edge = axis == 0 ? 0.0f : 1.0f;
  // Read before the anchors change, so that the other axis keeps its anchored position.
  Vec2 position = AnchoredPosition();
  Vec2 low = anchorMin;
  Vec2 high = anchorMax;
  Vec2 delta = sizeDelta;
  low[axis] = edge;
  high[axis] = edge;
  delta[axis] = size;
  SetAnchorMin(low);
  SetAnchorMax(high);
  SetSizeDelta(delta);
  // Both anchors now share one edge, so the offset runs from that edge to the pivot. With y up, a
  // top inset of 10, height 40 and pivot 0.5 give -10 - 20 = -30.
  position[axis] = axis == 0 ? inset + size * pivot[axis] : -inset - size * (1 - pivot[axis]);
  SetAnchoredPosition(position);
  UiSystem::Of(GetEngine()).NotePlacedByGroup(*this);
}

}  // namespace Platform
