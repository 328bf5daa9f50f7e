#include "platform/ui/Canvas.h"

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
    if (above->GetComponent<Canvas>() != nullptr) return false;
  }
  return true;
}

float Canvas::ScaleFactor() const {
  Vec2 screen = UiSystem::Of(GetEngine()).ScreenSize();
  const CanvasScaler* scaler = GetComponent<CanvasScaler>();
  return scaler != nullptr && scaler->IsEnabled() ? scaler->ScaleFor(screen) : 1.0f;
}

void Canvas::PlaceOnScreen(const Vec2& screenSize) {
  RectNode* rect = RectNode::Ensure(Object());
  float scale = ScaleFactor();
  rect->placedByCanvas = true;
  rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.5f};
  rect->sizeDelta = {screenSize.x / scale, screenSize.y / scale};
  Node& node = GetNode();
  node.SetPosition({screenSize.x / 2, screenSize.y / 2, 0});
  node.SetRotation(Quat::Identity());
  Node* parent = node.Parent();
  Vec3 parentScale = parent != nullptr ? parent->LossyScale() : Vec3::One();
  auto divide = [](float a, float b) { return b == 0 ? a : a / b; };
  node.SetLocalScale({divide(scale, parentScale.x), divide(scale, parentScale.y), divide(scale, parentScale.z)});
}

}  // namespace Platform
