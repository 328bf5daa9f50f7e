#include "backends/sdl2/UiFold.h"

namespace Platform::Sdl2 {

namespace {

// A plain rectangle (no sprite) over the whole surface, unclipped.
bool Covers(const UiDraw& draw, const Vec2& screen) {
  if (draw.kind != UiDrawKind::Image || !draw.sprite.empty() || draw.color.a <= 0) return false;
  const Rect& r = draw.screenRect;
  bool whole = r.x <= 0 && r.y <= 0 && r.x + r.width >= screen.x && r.y + r.height >= screen.y;
  bool clipWhole = !draw.clipped || (draw.clip.x <= 0 && draw.clip.y <= 0 && draw.clip.x + draw.clip.width >= screen.x &&
                                     draw.clip.y + draw.clip.height >= screen.y);
  return whole && clipWhole;
}

}  // namespace

UiFold UiFold::Of(const std::vector<UiDraw>& widgets, const Vec2& screen) {
  UiFold fold;
  fold.dims.assign(widgets.size(), Dim{});
  fold.skipped.assign(widgets.size(), false);
  Dim later;  // what the covering rectangles seen so far (from the top down) do
  for (std::size_t i = widgets.size(); i-- > 0;) {
    const UiDraw& draw = widgets[i];
    fold.dims[i] = later;
    if (!Covers(draw, screen)) continue;
    if (draw.color.a >= 0.999f) {
      // Drawn as it is (through what lies over it); nothing under it shows.
      for (std::size_t j = 0; j < i; ++j) fold.skipped[j] = true;
      fold.sceneHidden = true;
      return fold;
    }
    fold.skipped[i] = true;
    later = Dim::Over(draw.color, later);
  }
  fold.scene = later;
  return fold;
}

}  // namespace Platform::Sdl2
