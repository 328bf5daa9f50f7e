/*
 * Checks how the native-ad slots turn requests into ad calls and colour their placeholder pictures
 * to match. SetHT(true) opens the cross promotion only when the main menu shows with no win screen
 * over it, and otherwise sends a close; SetYuans passes its request on unconditionally.
 */
#include <gtest/gtest.h>

#include "publisher/ShellFixture.h"

using namespace Platform;
using Calls = std::vector<std::string>;

namespace {

using YuansHTPanelTest = ShellTest;

}  // namespace

TEST_F(YuansHTPanelTest, TheCrossPromotionOpensOnlyOverAnUncoveredMainMenu) {
  Build();
  ads.calls.clear();
  slots->SetHT(true);
  EXPECT_EQ(ads.calls, (Calls{"native mini_video"}));
  EXPECT_EQ(slots->Ht->color, (Color{1, 1, 1, 1})) << "the desktop shows the placeholder";
  EXPECT_TRUE(Log::Contains("打开互推"));
  EXPECT_TRUE(Log::Contains("互推:true"));

  SceneObject& win = *engine.CreateObject("WinScreen");
  win.AddComponent<FakeWin>();
  ads.calls.clear();
  slots->SetHT(true);
  EXPECT_EQ(ads.calls, (Calls{"close mini_video"})) << "the win screen shows";
  EXPECT_EQ(slots->Ht->color, (Color{0, 0, 0, 0}));
  EXPECT_TRUE(Log::Contains("互推:false"));

  // With the win screen gone, the hidden main menu is the one reason left for the close.
  win.SetActive(false);
  mainMenu->Object().SetActive(false);
  ads.calls.clear();
  slots->SetHT(true);
  EXPECT_EQ(ads.calls, (Calls{"close mini_video"})) << "no main menu";
}

TEST_F(YuansHTPanelTest, EveryYuansRequestReachesTheSdk) {
  Build();
  ads.calls.clear();
  slots->SetYuans(true);
  slots->SetYuans(true);
  // A repeated request is sent again, not dropped as already open.
  EXPECT_EQ(ads.calls, (Calls{"native load_msg", "native load_msg"}));
  EXPECT_EQ(slots->Yuans->color, (Color{1, 1, 1, 1}));
  slots->SetYuans(false);
  EXPECT_EQ(ads.calls.back(), "close load_msg");
  EXPECT_EQ(slots->Yuans->color, (Color{0, 0, 0, 0}));
  EXPECT_TRUE(Log::Contains("原生:true"));
  EXPECT_TRUE(Log::Contains("原生:false"));
}

TEST_F(YuansHTPanelTest, WithoutSlotsAPanelStillPausesAndResumes) {
  // Destroying the slots leaves Instance() null, and the shell must still count panels and set the
  // time scale without them.
  Build([this](SceneObject&) { engine.Destroy(&slots->Object()); });
  engine.Step(kFrame);
  ASSERT_EQ(QXTOOL::YuansHTPanel::Instance(), nullptr);
  shell->Show<BoardPanel>();
  EXPECT_EQ(TimeScale(), 0);
  shell->Hide<BoardPanel>();
  EXPECT_EQ(TimeScale(), 1);
  EXPECT_TRUE(Log::Contains("no native-ad slots in the scene"));
}
