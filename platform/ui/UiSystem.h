#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UiPointer.h"
#include "platform/ui/Vec2.h"

namespace Platform {

class Button;
class Canvas;
class RectNode;
class ScrollView;

// The user interface of one engine: the screen it is drawn on, the shown
// canvases, the resources by name, and the layout pass that runs at the end
// of a frame in which something that sizes or places rectangles changed (or
// at once, on request). Widgets tell it through their setters, their life
// cycle and their objects' moves in the hierarchy; a pass that still changed
// a rectangle asks for one more, so the result is the one a pass every frame
// would settle on. Widgets are plain data; a backend draws the canvases in
// DrawOrder(), the headless one draws nothing. The first finger's touches
// press its buttons and scroll its scroll views before the layout runs.
class UiSystem : public FrameSystem {
 public:
  // A portrait phone; a window sets its own size.
  static constexpr Vec2 kDefaultScreen{640, 1136};

  UiSystem();
  ~UiSystem() override;

  // The engine's user interface.
  static UiSystem& Of(Engine& engine);

  void Step(Engine& engine) override;

  Vec2 ScreenSize() const { return screen; }
  // Ignored, with a log line, unless both sides are positive.
  void SetScreenSize(const Vec2& size);

  // Fitters and layout groups of every shown canvas, horizontal then
  // vertical, when anything changed since the last pass.
  void Layout();
  // The next pass lays everything out again.
  void MarkLayoutDirty() { layoutDirty = true; }
  // The next pass lays out what a change of this widget can reach: the
  // rectangles below it and below the ancestors that size or place by their
  // children; everything when that climbs to a canvas.
  void MarkLayoutDirty(const Component& widget);
  // A widget of a shown object changed how it sizes or places; a hidden
  // one is laid out when it is shown.
  static void LayoutChanged(const Component& widget);
  // Passes over every shown canvas, for tests and benchmarks.
  std::uint64_t LayoutPasses() const { return layoutPasses; }
  // Passes over only the parts that changed.
  std::uint64_t PartialPasses() const { return partialPasses; }
  // A layout group placed this child in the running pass: moved by anything
  // else later, the next pass puts it back, as a pass every frame would.
  void NotePlacedByGroup(RectNode& child);

  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(Canvas& canvas);
  // Scroll views keep their content inside after every layout pass.
  void AddScrollView(ScrollView& view);
  void RemoveScrollView(ScrollView& view);
  // The shown root canvases, lowest sorting order first.
  std::vector<Canvas*> DrawOrder() const;
  // The same into a list the caller keeps, so a frame need not allocate.
  void CollectDrawOrder(std::vector<Canvas*>& shown) const;

  Resources& GetResources() { return resources; }

  // What a tap at that screen point would press now (null: nothing).
  Button* ButtonAt(Vec2 point) const;

 private:
  Vec2 screen = kDefaultScreen;
  std::vector<Ref<Canvas>> canvases;
  std::vector<Ref<ScrollView>> scrollViews;
  Resources resources;
  bool layingOut = false;
  bool layoutDirty = true;
  std::uint64_t layoutPasses = 0;
  std::uint64_t partialPasses = 0;
  // The RectNodes whose parts the next partial pass lays out; past a few,
  // the whole is cheaper to walk than to sort out.
  static constexpr std::size_t kMostParts = 32;
  std::vector<HandleId> changedParts;
  std::vector<HandleId> partsScratch;
  std::vector<Canvas*> layoutOrder;  // reused by every layout pass
  // The draw order as last gathered, with what it followed from: the same
  // while no canvas came or went, the hierarchy stayed and no sorting order
  // changed.
  struct KeptCanvas {
    HandleId canvas;
    int sortingOrder;
  };
  std::vector<KeptCanvas> keptOrder;
  std::uint64_t canvasesVersion = 0;
  std::uint64_t keptCanvasesVersion = ~std::uint64_t{0};
  std::uint64_t keptHierarchy = 0;
  const Engine* stepped = nullptr;  // the engine of the last Step
  bool KeptOrderHolds();
  void GatherLayoutOrder();
  UiPointer pointer;
  std::vector<Canvas*> pointerOrder;  // reused by every frame's touches
  struct Placed {
    HandleId child;  // a RectNode's own handle: no cast needed to read it back
    Vec3 position;
  };
  std::vector<Placed> placedByGroups;
  bool GroupPlacementsMoved() const;
  void LayOutChangedParts();
  void KeepScrolledContentInside();
  bool OnShownCanvas(const RectNode& rect) const;
  void RememberPlacements(std::size_t from);
};

}  // namespace Platform
