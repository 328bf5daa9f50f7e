#pragma once

#include <vector>

#include "platform/scene/Engine.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Vec2.h"

namespace Platform {

class Canvas;

// The user interface of one engine: the screen it is drawn on, the shown
// canvases, the resources by name, and the layout pass that runs at the end
// of every frame (or at once, on request). Widgets are plain data; a backend
// draws the canvases in DrawOrder(), the headless one draws nothing.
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

  // Fitters and layout groups of every shown canvas, horizontal then vertical.
  void Layout();

  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(Canvas& canvas);
  // The shown root canvases, lowest sorting order first.
  std::vector<Canvas*> DrawOrder() const;
  // The same into a list the caller keeps, so a frame need not allocate.
  void CollectDrawOrder(std::vector<Canvas*>& shown) const;

  Resources& GetResources() { return resources; }

 private:
  Vec2 screen = kDefaultScreen;
  std::vector<Ref<Canvas>> canvases;
  Resources resources;
  bool layingOut = false;
  std::vector<Canvas*> layoutOrder;  // reused by every layout pass
};

}  // namespace Platform
