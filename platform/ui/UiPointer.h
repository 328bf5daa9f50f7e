#pragma once

#include <vector>

#include "platform/scene/Ref.h"
#include "platform/ui/Vec2.h"

namespace Platform {

class Button;
class Canvas;
class Engine;
class SceneObject;
class ScrollView;
struct Touch;

// The first finger on the user interface, as on a phone: a tap presses the
// topmost button under it, a drag that starts over a scroll view scrolls it
// instead. Touches still reach the game's own input as they are.
class UiPointer {
 public:
  // Movement past this many screen pixels turns a press over a scroll view
  // into a scroll.
  static constexpr float kDragSlop = 12;

  void Handle(const std::vector<Touch>& touches, const std::vector<Canvas*>& drawOrder);

  // What a touch there lands on: the topmost shown object that catches
  // touches (one with an image that shows, or a button), seen through the windows of
  // the scroll views it lies in; null over nothing.
  static SceneObject* TargetAt(const std::vector<Canvas*>& drawOrder, Vec2 point);
  // The button a tap there presses: on that object or the nearest above it.
  static Button* ButtonAt(const std::vector<Canvas*>& drawOrder, Vec2 point);

 private:
  void Begin(const std::vector<Canvas*>& drawOrder, int finger, Vec2 point);
  void Release(const std::vector<Canvas*>& drawOrder, Vec2 point);

  bool down = false;
  int finger = 0;
  Vec2 start;
  bool scrolling = false;
  Ref<Button> pressed;
  Ref<ScrollView> scroll;
};

}  // namespace Platform
