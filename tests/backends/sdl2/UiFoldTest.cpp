#include <gtest/gtest.h>

#include "backends/sdl2/UiFold.h"

using namespace Platform;
using namespace Platform::Sdl2;

namespace {

const Vec2 kScreen{720, 1280};

UiDraw Plain(const Rect& rect, const Color& color) {
  UiDraw draw;
  draw.screenRect = rect;
  draw.color = color;
  return draw;
}

UiDraw Label() {
  UiDraw draw = Plain({200, 1180, 320, 64}, {1, 1, 1, 1});
  draw.kind = UiDrawKind::Text;
  draw.text = "x";
  return draw;
}

// What blending the widgets one over another gives for a colour under them.
Color Blended(Color under, const std::vector<UiDraw>& covers) {
  for (const UiDraw& c : covers) {
    float a = c.color.a;
    under = {under.r * (1 - a) + c.color.r * a, under.g * (1 - a) + c.color.g * a, under.b * (1 - a) + c.color.b * a,
             under.a};
  }
  return under;
}

void ExpectColor(const Color& a, const Color& b) {
  EXPECT_NEAR(a.r, b.r, 1e-5f);
  EXPECT_NEAR(a.g, b.g, 1e-5f);
  EXPECT_NEAR(a.b, b.b, 1e-5f);
  EXPECT_NEAR(a.a, b.a, 1e-5f);
}

}  // namespace

// The lose screen's dim over the HUD, and a dialog's over that: each colour
// comes out as blending the rectangles would have made it, and they are not
// drawn themselves.
TEST(UiFoldTest, CoveringRectanglesAreFoldedIntoWhatTheyCover) {
  const UiDraw dim = Plain({0, 0, 720, 1280}, {0, 0, 0, 0.6f});
  const UiDraw tinted = Plain({-10, -10, 740, 1300}, {0.2f, 0.4f, 0.8f, 0.3f});
  std::vector<UiDraw> widgets = {Label(), dim, Label(), tinted, Label()};
  UiFold fold = UiFold::Of(widgets, kScreen);
  EXPECT_FALSE(fold.sceneHidden);
  EXPECT_EQ(fold.skipped, (std::vector<bool>{false, true, false, true, false}));
  const Color sky{0.5f, 0.7f, 0.9f, 1};
  ExpectColor(fold.scene.Apply(sky), Blended(sky, {dim, tinted}));
  ExpectColor(fold.dims[0].Apply(sky), Blended(sky, {dim, tinted}));
  ExpectColor(fold.dims[2].Apply(sky), Blended(sky, {tinted}));
  EXPECT_TRUE(fold.dims[4].IsNone());
}

// Only a plain, unclipped rectangle over the whole surface folds; one that
// leaves an edge, has a sprite, or is clipped is drawn as it is.
TEST(UiFoldTest, WhatDoesNotCoverTheWholeSurfaceIsDrawn) {
  UiDraw edge = Plain({0, 1, 720, 1279}, {0, 0, 0, 0.5f});
  UiDraw sprite = Plain({0, 0, 720, 1280}, {0, 0, 0, 0.5f});
  sprite.sprite = "ui_panel";
  UiDraw clipped = Plain({0, 0, 720, 1280}, {0, 0, 0, 0.5f});
  clipped.clipped = true;
  clipped.clip = {0, 200, 720, 600};
  UiDraw invisible = Plain({0, 0, 720, 1280}, {0, 0, 0, 0});
  for (const UiDraw& each : {edge, sprite, clipped, invisible}) {
    UiFold fold = UiFold::Of({Label(), each}, kScreen);
    EXPECT_EQ(fold.skipped, (std::vector<bool>{false, false}));
    EXPECT_TRUE(fold.scene.IsNone());
    EXPECT_TRUE(fold.dims[0].IsNone());
  }
}

// An opaque screen hides the game and the widgets under it; it is drawn
// itself, through the dims over it.
TEST(UiFoldTest, AnOpaqueCoverHidesTheSceneAndWhatIsUnderIt) {
  const UiDraw panel = Plain({0, 0, 720, 1280}, {0.9f, 0.8f, 0.7f, 1});
  const UiDraw dim = Plain({0, 0, 720, 1280}, {0, 0, 0, 0.5f});
  UiFold fold = UiFold::Of({Label(), panel, Label(), dim}, kScreen);
  EXPECT_TRUE(fold.sceneHidden);
  EXPECT_EQ(fold.skipped, (std::vector<bool>{true, false, false, true}));
  ExpectColor(fold.dims[1].Apply(panel.color), Blended(panel.color, {dim}));
}
