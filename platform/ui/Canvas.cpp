/*
 * Signs enabled canvases up with the UI system and fits a canvas to the screen. The rectangle gets
 * the screen size divided by the scale factor, and the node's scale brings it back to pixels. The
 * handles of the scaler and the rectangle are kept between calls to spare a search through the
 * components, and PlaceOnScreen writes nothing when the canvas already stands right.
 */
#include "platform/ui/Canvas.h"

#include <cstring>

#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/UiSystem.h"

namespace Platform {

void Canvas::Reflect(ClassBuilder<Canvas>& c) { c.Field("sortingOrder", &Canvas::sortingOrder); }

void Canvas::ForceUpdateCanvases() {
  if (Engine* engine = Engine::Current()) UiSystem::Of(*engine).Layout();
}

void Canvas::OnEnable() { UiSystem::Of(GetEngine()).AddCanvas(*this); }

void Canvas::OnDisable() { UiSystem::Of(GetEngine()).RemoveCanvas(*this); }

bool Canvas::IsRootCanvas() const {
  for (SceneObject* above = Object().Parent(); above != nullptr; above = above->Parent()) {
    for (const auto& component : above->Components()) {
      // Only the type counts here: a disabled canvas further up still makes this one a nested
      // canvas.
      if (CastComponent<Canvas>(component.get()) != nullptr) return false;
    }
  }
  return true;
}

float Canvas::ScaleFactor() const { return ScaleFactorFor(UiSystem::Of(GetEngine()).ScreenSize()); }

float Canvas::ScaleFactorFor(const Vec2& screenSize) const {
  // A search that finds no scaler is remembered too, as a null handle, so a canvas without one is
  // not searched again until the hierarchy version moves.
  if (const std::uint64_t now = GetEngine().HierarchyVersion(); now != scalerHierarchy) {
    scalerHierarchy = now;
    scaler = {};
    for (const auto& component : Object().Components()) {
      if (const auto* found = CastComponent<const CanvasScaler>(component.get())) {
        scaler = found->Id();
        break;
      }
    }
  }
  // The handle was taken from a CanvasScaler of this object; a gone one is null.
  const auto* kept = static_cast<const CanvasScaler*>(ResolveComponent(scaler));
  if (kept == nullptr) return 1.0f;
  // The enabled state is read at each call and not kept with the handle. A disabled scaler counts
  // as a factor of 1.
  return kept->IsEnabled() ? kept->ScaleFor(screenSize) : 1.0f;
}

RectNode& Canvas::OwnRect() {
  // The handle is a RectNode's own; a destroyed one is null.
  auto* kept = static_cast<RectNode*>(ResolveComponent(placedRect));
  // A kept rectangle is used only while it sits on this object. Otherwise Ensure supplies one and
  // its handle replaces the old.
  if (kept != nullptr && &kept->Object() == &Object()) return *kept;
  RectNode* rect = RectNode::Ensure(Object());
  placedRect = rect->Id();
  return *rect;
}

namespace {

bool SameBits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }
bool SameBits(const Quat& a, const Quat& b) { return std::memcmp(&a, &b, sizeof(Quat)) == 0; }

// Every frame asks, and nearly every frame a root canvas already stands
// where it is put: read, that costs less than the writes that change nothing.
bool AlreadyPlaced(const RectNode& rect, const Node& node, const Vec2& screenSize, float scale) {
  const Vec2 centre{0.5f, 0.5f};
  // Under a parent the local values compared below are not the world values that PlaceOnScreen
  // sets, so such a canvas is placed afresh each time.
  if (node.Parent() != nullptr || !rect.PlacedByCanvas()) return false;
  if (!(rect.AnchorMin() == centre && rect.AnchorMax() == centre && rect.Pivot() == centre)) return false;
  // The same division as in PlaceOnScreen, so exact equality holds from one call to the next. A
  // 1600 by 1200 screen at scale 2 gives 800 by 600.
  if (!(rect.SizeDelta() == Vec2{screenSize.x / scale, screenSize.y / scale})) return false;
  return SameBits(node.LocalPosition(), {screenSize.x / 2, screenSize.y / 2, 0}) &&
         SameBits(node.LocalRotation(), Quat::Identity()) && SameBits(node.LocalScale(), {scale, scale, scale});
}

}  // namespace

void Canvas::PlaceOnScreen(const Vec2& screenSize) {
  RectNode* rect = &OwnRect();
  float scale = ScaleFactorFor(screenSize);
  if (AlreadyPlaced(*rect, GetNode(), screenSize, scale)) return;
  rect->SetPlacedByCanvas(true);
  rect->SetAnchors({0.5f, 0.5f});
  rect->SetPivot({0.5f, 0.5f});
  rect->SetSizeDelta({screenSize.x / scale, screenSize.y / scale});
  Node& node = GetNode();
  node.SetPosition({screenSize.x / 2, screenSize.y / 2, 0});
  node.SetRotation(Quat::Identity());
  Node* parent = node.Parent();
  Vec3 parentScale = parent != nullptr ? parent->LossyScale() : Vec3::One();
  // Takes the parent's scale out again: a factor of 2 under a parent scaled by 4 becomes a local
  // 0.5. A parent scale of zero leaves the factor undivided.
  auto divide = [](float a, float b) { return b == 0 ? a : a / b; };
  node.SetLocalScale({divide(scale, parentScale.x), divide(scale, parentScale.y), divide(scale, parentScale.z)});
}

}  // namespace Platform
