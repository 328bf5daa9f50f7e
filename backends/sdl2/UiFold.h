#pragma once

#include <vector>

#include "backends/sdl2/GlRenderer.h"
#include "platform/render/RenderFrame.h"

namespace Platform::Sdl2 {

// A screen that dims the game behind it lays a translucent rectangle over
// the whole surface: on software GL a blended pass over every pixel, as dear
// as the 3D scene itself. Such rectangles are folded instead into what lies
// under them (each colour drawn as it would look through them), and what an
// opaque one covers is not drawn at all.
struct UiFold {
  std::vector<Dim> dims;      // per widget: what the covering rectangles after it do to it
  std::vector<bool> skipped;  // folded into others, or hidden under an opaque one
  Dim scene;                  // what they do to the 3D scene
  bool sceneHidden = false;   // an opaque one covers it

  static UiFold Of(const std::vector<UiDraw>& widgets, const Vec2& screen);
};

}  // namespace Platform::Sdl2
