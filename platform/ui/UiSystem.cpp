#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/scene/ContentLoader.h"
#include "platform/diagnostics/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutField.h"
#include "platform/ui/LayoutSource.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiLayout.h"

namespace Platform {

UiSystem::UiSystem() : resources(ContentLoader::ContentDir()) {}

UiSystem::~UiSystem() = default;

UiSystem& UiSystem::Of(Engine& engine) {
  return engine.Get<UiSystem>();
}

void UiSystem::Step(Engine& engine) {
  stepped = &engine;
  const std::vector<Touch>& touches = InputSystem::Of(engine).Touches();
  if (!touches.empty()) {
    // Only a press and a release look at what is under the finger.
    const bool looks = std::any_of(touches.begin(), touches.end(), [](const Touch& touch) {
      return touch.phase == TouchPhase::Began || touch.phase == TouchPhase::Ended;
    });
    if (looks) {
      CollectDrawOrder(pointerOrder);
    } else {
      pointerOrder.clear();
    }
    pointer.Handle(touches, pointerOrder);
  }
  Layout();
}

Button* UiSystem::ButtonAt(Vec2 point) const {
  std::vector<Canvas*> order;
  CollectDrawOrder(order);
  return UiPointer::ButtonAt(order, point);
}

void UiSystem::SetScreenSize(const Vec2& size) {
  if (!(size.x > 0 && size.y > 0)) {
    Log::Error("screen size must be positive, got " + std::to_string(size.x) + " x " + std::to_string(size.y));
    return;
  }
  if (size == screen) return;
  screen = size;
  layoutDirty = true;
}

void UiSystem::NotePlacedByGroup(RectNode& child) {
  if (layingOut) placedByGroups.push_back({child.Id(), {}});
}

bool UiSystem::GroupPlacementsMoved() const {
  for (const Placed& each : placedByGroups) {
    const Component* child = ResolveComponent(each.child);
    if (child != nullptr && !(child->GetNode().LocalPosition() == each.position)) return true;
  }
  return false;
}

namespace {

// Fitters, groups, texts, images: an object whose own size or whose
// children's places may follow its children's sizes.
bool SizesByChildren(const SceneObject& object) {
  for (const auto& component : object.Components()) {
    if (CastComponent<const LayoutSource>(component.get()) != nullptr) return true;
    if (CastComponent<const LayoutController>(component.get()) != nullptr) return true;
  }
  return false;
}

}  // namespace

void UiSystem::MarkLayoutDirty(const Component& widget) {
  if (layoutDirty) return;
  RectNode* part = nullptr;
  for (SceneObject* at = &widget.Object(); at != nullptr && part == nullptr; at = at->Parent()) {
    part = at->GetComponent<RectNode>();
  }
  // Up while the parent sizes or places by its children; a canvas on the
  // way (its scale, its screen) and a rectangle with no parent rectangle
  // are left to a whole pass.
  for (;;) {
    if (part == nullptr || part->Object().GetComponent<Canvas>() != nullptr) {
      layoutDirty = true;
      return;
    }
    SceneObject* parent = part->Object().Parent();
    RectNode* above = parent != nullptr ? parent->GetComponent<RectNode>() : nullptr;
    if (above == nullptr || SizesByChildren(*parent)) {
      part = above;
      continue;
    }
    break;
  }
  if (std::find(changedParts.begin(), changedParts.end(), part->Id()) != changedParts.end()) return;
  if (changedParts.size() >= kMostParts) {
    layoutDirty = true;
    return;
  }
  changedParts.push_back(part->Id());
}

void UiSystem::LayoutChanged(const Component& widget) {
  if (!widget.Object().ActiveInHierarchy()) return;
  Of(widget.GetEngine()).MarkLayoutDirty(widget);
}

void TellLayoutChanged(const Component& widget) { UiSystem::LayoutChanged(widget); }

void TellLayoutShownOrHidden(const Component& widget) { UiSystem::Of(widget.GetEngine()).MarkLayoutDirty(widget); }

void UiSystem::AddCanvas(Canvas& canvas) {
  Ref<Canvas> ref(&canvas);
  if (std::find(canvases.begin(), canvases.end(), ref) == canvases.end()) canvases.push_back(ref);
  layoutDirty = true;
  ++canvasesVersion;
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
  std::erase(canvases, Ref<Canvas>(&canvas));
  layoutDirty = true;
  ++canvasesVersion;
}

void UiSystem::AddScrollView(ScrollView& view) {
  Ref<ScrollView> ref(&view);
  if (std::find(scrollViews.begin(), scrollViews.end(), ref) == scrollViews.end()) scrollViews.push_back(ref);
}

void UiSystem::RemoveScrollView(ScrollView& view) { std::erase(scrollViews, Ref<ScrollView>(&view)); }

std::vector<Canvas*> UiSystem::DrawOrder() const {
  std::vector<Canvas*> shown;
  CollectDrawOrder(shown);
  return shown;
}

void UiSystem::CollectDrawOrder(std::vector<Canvas*>& shown) const {
  shown.clear();
  for (const Ref<Canvas>& each : canvases) {
    // The handle is a Canvas's own; a destroyed one is null.
    auto* canvas = static_cast<Canvas*>(ResolveComponent(each.Id()));
    if (canvas != nullptr && canvas->IsActiveAndEnabled() && canvas->IsRootCanvas()) shown.push_back(canvas);
  }
  // Stable insertion: a handful of canvases, and std::stable_sort would
  // allocate its buffer every frame.
  for (std::size_t i = 1; i < shown.size(); ++i) {
    Canvas* moving = shown[i];
    std::size_t j = i;
    for (; j > 0 && moving->sortingOrder < shown[j - 1]->sortingOrder; --j) shown[j] = shown[j - 1];
    shown[j] = moving;
  }
}

void UiSystem::Layout() {
  // A layout asked for from inside the pass would only repeat it.
  if (layingOut) return;
  layingOut = true;
  if (!KeptOrderHolds()) GatherLayoutOrder();
  // Cheap, and it follows a scaler or a parent that changed.
  for (Canvas* canvas : layoutOrder) canvas->PlaceOnScreen(screen);
  if (layoutDirty || GroupPlacementsMoved()) {
    // Cleared first: a pass that still moves a rectangle marks it again.
    layoutDirty = false;
    changedParts.clear();
    ++layoutPasses;
    placedByGroups.clear();
    for (Canvas* canvas : layoutOrder) UiLayout::Run(*canvas, screen);
    RememberPlacements(0);
    KeepScrolledContentInside();
  } else if (!changedParts.empty()) {
    LayOutChangedParts();
    KeepScrolledContentInside();
  }
  layingOut = false;
}

bool UiSystem::KeptOrderHolds() {
  if (stepped == nullptr || keptCanvasesVersion != canvasesVersion || keptHierarchy != stepped->HierarchyVersion()) {
    return false;
  }
  layoutOrder.clear();
  for (const KeptCanvas& each : keptOrder) {
    // The handle is a Canvas's own; a destroyed one is null.
    auto* canvas = static_cast<Canvas*>(ResolveComponent(each.canvas));
    if (canvas == nullptr || !canvas->IsActiveAndEnabled() || canvas->sortingOrder != each.sortingOrder) return false;
    layoutOrder.push_back(canvas);
  }
  return true;
}

void UiSystem::GatherLayoutOrder() {
  std::erase_if(canvases, [](const Ref<Canvas>& each) { return ResolveComponent(each.Id()) == nullptr; });
  CollectDrawOrder(layoutOrder);
  keptOrder.clear();
  for (const Canvas* canvas : layoutOrder) keptOrder.push_back({canvas->Id(), canvas->sortingOrder});
  keptCanvasesVersion = canvasesVersion;
  keptHierarchy = stepped != nullptr ? stepped->HierarchyVersion() : 0;
}

void UiSystem::KeepScrolledContentInside() {
  std::erase_if(scrollViews, [](const Ref<ScrollView>& each) { return !each; });
  for (const Ref<ScrollView>& each : scrollViews) {
    if (ScrollView* view = each.Get(); view != nullptr && view->Object().ActiveInHierarchy()) view->KeepContentInside();
  }
}

void UiSystem::LayOutChangedParts() {
  ++partialPasses;
  partsScratch.swap(changedParts);
  changedParts.clear();
  const std::size_t noted = placedByGroups.size();
  bool someHidden = false;
  for (const HandleId& id : partsScratch) {
    // The handle is a RectNode's own; a destroyed one is null.
    auto* part = static_cast<RectNode*>(ResolveComponent(id));
    if (part == nullptr || !part->Object().ActiveInHierarchy()) {
      someHidden = true;
      continue;
    }
    if (OnShownCanvas(*part)) UiLayout::RunBelow(*part);
  }
  partsScratch.clear();
  RememberPlacements(noted);
  // A hidden child is placed again when it is shown; watched meanwhile, a
  // closed screen's children cost a look every frame.
  if (someHidden) {
    std::erase_if(placedByGroups, [](const Placed& each) {
      const Component* child = ResolveComponent(each.child);
      return child == nullptr || !child->Object().ActiveInHierarchy();
    });
  }
}

bool UiSystem::OnShownCanvas(const RectNode& rect) const {
  const Canvas* root = nullptr;
  for (const SceneObject* at = rect.Object().Parent(); at != nullptr; at = at->Parent()) {
    if (const Canvas* canvas = at->GetComponent<Canvas>()) root = canvas;
  }
  return root != nullptr && std::find(layoutOrder.begin(), layoutOrder.end(), root) != layoutOrder.end();
}

void UiSystem::RememberPlacements(std::size_t from) {
  // A child placed again replaces its older note.
  for (std::size_t i = from; i < placedByGroups.size(); ++i) {
    const HandleId child = placedByGroups[i].child;
    auto older = std::find_if(placedByGroups.begin(), placedByGroups.begin() + static_cast<std::ptrdiff_t>(from),
                              [&](const Placed& each) { return each.child == child; });
    if (older != placedByGroups.begin() + static_cast<std::ptrdiff_t>(from)) older->child = {};
  }
  std::erase_if(placedByGroups, [](const Placed& each) { return each.child == HandleId{}; });
  for (Placed& each : placedByGroups) {
    if (Component* child = ResolveComponent(each.child)) each.position = child->GetNode().LocalPosition();
  }
}

}  // namespace Platform
