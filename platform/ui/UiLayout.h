#pragma once

#include "platform/ui/Vec2.h"

namespace Platform {

class Canvas;
class RectNode;

// One layout pass over a canvas: the canvas covers the screen, then for the
// horizontal axis and after it the vertical one, sizes are asked bottom-up
// and fitters and groups apply them top-down; last, every node follows its
// anchors. Hidden objects take no part in sizing (their rectangles still
// follow their anchors).
class UiLayout {
 public:
  static void Run(Canvas& canvas, const Vec2& screen);
  // The same below one node of a canvas already laid out, for a change
  // that reaches no further.
  static void RunBelow(RectNode& node);

 private:
  static void Measure(RectNode& node, int axis);
  static void Apply(RectNode& node, int axis);
  static void Follow(RectNode& node);
};

}  // namespace Platform
