/*
 * Checks what the publisher overlay draws for the ads on show and what it makes of a press at a
 * point. Each test hands Build a list of ads and the screen size, then reads the widgets and asks
 * PressAt. The expected order is dialog over video over game, and only a video or a dialog keeps
 * presses from the game.
 */
#include <gtest/gtest.h>

#include "backends/sdl2/PublisherOverlay.h"
#include "platform/diagnostics/Log.h"

using namespace Platform;
using Platform::Sdl2::PublisherOverlay;
using Press = PublisherOverlay::Press;

namespace {

constexpr Vec2 kScreen{720, 1280};
// 78 in from two edges of kScreen: 720 - 642 and 1280 - 1202.
constexpr Vec2 kOnBadge{642, 1202};
constexpr Vec2 kMiddle{360, 640};

// Shared edges count as inside, so a widget may fill its slot exactly.
bool Inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

}  // namespace

TEST(PublisherOverlay, ANativeAdIsALabelledCardInsideItsSlotAndLetsTouchesThrough) {
  PublisherOverlay overlay;
  const Rect slot{60, 100, 600, 300};
  overlay.Build({ShownAd{"load_msg", false, 0, false, true, slot}}, kScreen);
  ASSERT_FALSE(overlay.Widgets().empty());
  bool says = false, named = false;
  for (const UiDraw& widget : overlay.Widgets()) {
    EXPECT_TRUE(Inside(widget.screenRect, slot)) << widget.text << widget.sprite;
    says |= widget.kind == UiDrawKind::Text && widget.text == "广告";
    named |= widget.kind == UiDrawKind::Text && widget.text == "load_msg";
  }
  EXPECT_TRUE(says && named);
  EXPECT_FALSE(overlay.Blocks());
  EXPECT_EQ(overlay.PressAt(kMiddle), Press::PassesThrough);
}

TEST(PublisherOverlay, AVideoCoversTheGameAndItsBadgeClosesIt) {
  PublisherOverlay overlay;
  overlay.Build({ShownAd{"banner", false, 0, false, false, {}}, ShownAd{"double_tavo", true, 2.4, true, false, {}}},
                kScreen);
  EXPECT_TRUE(overlay.Blocks());
  EXPECT_EQ(overlay.VideoShown(), "double_tavo");
  EXPECT_EQ(overlay.PressAt(kMiddle), Press::Blocked);
  EXPECT_EQ(overlay.PressAt(kOnBadge), Press::CloseVideo);
  bool warned = false;
  for (const UiDraw& widget : overlay.Widgets()) warned |= widget.text == "现在关闭将没有奖励";
  EXPECT_TRUE(warned) << "a rewarded video says what closing it costs";

  // Build replaces the earlier list: the video left out of this one no longer blocks or has a
  // badge.
  overlay.Build({ShownAd{"banner", false, 0, false, false, {}}}, kScreen);
  EXPECT_FALSE(overlay.Blocks());
  EXPECT_EQ(overlay.PressAt(kOnBadge), Press::PassesThrough) << "no badge once the video is gone";
}

TEST(PublisherOverlay, ADialogTakesEveryPressAndItsButtonClosesIt) {
  // The echo setting is static and outlives this test, so it is switched back on at the end.
  Log::SetEchoToStderr(false);
  PublisherOverlay overlay;
  overlay.ShowDialog("", "https://example.invalid/privacy");
  overlay.Build({ShownAd{"double_tavo", true, 2, true, false, {}}}, kScreen);
  EXPECT_EQ(overlay.DialogTitle(), "提示");
  EXPECT_EQ(overlay.PressAt(kOnBadge), Press::Blocked) << "the dialog is on top of the video";
  Rect button = PublisherOverlay::kDialogButton;
  // PressAt acts as well as answers: this press closes the dialog, so the badge must be tried
  // before it.
  EXPECT_EQ(overlay.PressAt({button.x + button.width / 2, button.y + button.height / 2}), Press::DialogClosed);
  EXPECT_FALSE(overlay.DialogShown());
  Log::SetEchoToStderr(true);
}
