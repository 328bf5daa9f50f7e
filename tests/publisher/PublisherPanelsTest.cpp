/*
 * Clicks and types through the shell's panels and checks what follows: panels closing, the
 * application quitting, a stored level, ads opening and closing, and events on the bus. Most tests
 * call Build from the shared fixture and act on its panels. Tests that compare publisher answers
 * make a separate engine per answer instead, so that each panel goes through its first frame with
 * that answer already in place.
 */
#include <gtest/gtest.h>

#include "core/BusRecorder.h"
#include "core/BusSystem.h"
#include "publisher/CdKeyItem.h"
#include "publisher/ShellFixture.h"
#include "publisher/SpecialOffers.h"

using namespace Platform;
using Calls = std::vector<std::string>;

namespace {

struct PublisherPanelsTest : ShellTest {
  bool Shown(Component* widget) const { return widget->Object().ActiveSelf(); }
};

}  // namespace

TEST_F(PublisherPanelsTest, TheExitPanelQuitsContinuesOrCloses) {
  Build();
  // Set first, so the false checked after the click shows that ButClose resets it.
  shell->SetIsQuit(true);
  shell->Show<QXTOOL::ExitPanel>();
  exitPanel->ButClose->Click();
  EXPECT_FALSE(shell->IsQuit());
  EXPECT_FALSE(exitPanel->IsShown());
  EXPECT_TRUE(Log::Contains("关闭退出界面"));
  EXPECT_EQ(services.Count("quit"), 0);
  exitPanel->ButExit->Click();
  EXPECT_EQ(services.Count("quit"), 1);
  EXPECT_TRUE(Log::Contains("退出游戏"));
}

TEST_F(PublisherPanelsTest, TheLevelFieldIsForDebugBuildsOnly) {
  for (bool debug : {false, true}) {
    Engine other(ShellOptions());
    // The answer is installed before the panel exists, since the level field is shown or hidden by
    // the end of the first frame.
    AnswerPublisher(other, {{"IsDebug", debug}});
    auto* panel = other.CreateObject("ExitPanel")->AddComponent<QXTOOL::ExitPanel>();
    panel->InputLevel = other.CreateObject("InputLevel", &panel->GetNode())->AddComponent<TextInput>();
    other.Step(kFrame);
    EXPECT_EQ(Shown(panel->InputLevel.Get()), debug);
  }
}

TEST_F(PublisherPanelsTest, TypingALevelStoresItAndQuitsOnlyForAPositiveWholeNumber) {
  struct Case {
    const char* typed;
    int stored;  // -1: nothing stored, no quit
  };
  // Levels are typed from 1 and stored from 0, so "12" is stored as 11. Blanks around the number
  // are accepted; the last entry does not fit an int and is refused like any other bad input.
  const Case cases[] = {{"1", 0},    {"12", 11}, {" 7 ", 6},  {"0", -1},          {"-3", -1},
                        {"abc", -1}, {"", -1},   {"3.5", -1}, {"99999999999", -1}};
  AnswerDebug(true);
  Build();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Without the key, GetInt returns its fallback of -1, which is how the table marks that
    // nothing was stored.
    engine.Prefs().DeleteKey("CurrentLevel");
    services.calls.clear();
    exitPanel->InputLevel->SetText(c.typed);
    exitPanel->InputLevel->EndEdit();
    EXPECT_TRUE(Log::Contains("输入结束"));
    // Drained so that the next case has to produce the log line itself.
    Log::TakeLines();
    EXPECT_EQ(engine.Prefs().GetInt("CurrentLevel", -1), c.stored);
    EXPECT_EQ(services.Count("quit"), c.stored >= 0 ? 1 : 0);
  }
}

TEST_F(PublisherPanelsTest, TheSuitCloseButtonOpensTheOppoInterstitial) {
  for (bool oppo : {true, false}) {
    SCOPED_TRACE(oppo ? "oppo" : "other channel");
    Engine other(ShellOptions());
    FakeAdService& otherAds = InstallFakeAds(other);
    ShellServices::Install(other, std::make_unique<FakeShellServices>());
    AnswerPublisher(other, {{"IsOppo", oppo}});
    auto* panel = other.CreateObject("SuitBuyPanel")->AddComponent<QXTOOL::SuitBuyPanel>();
    panel->CloseBtn = other.CreateObject("CloseBtn", &panel->GetNode())->AddComponent<Button>();
    other.Step(kFrame);
    panel->Show();
    panel->CloseBtn->Object().SetActive(true);
    panel->CloseBtn->Click();
    EXPECT_FALSE(panel->IsShown());
    // Compared by exact call, because showing and closing the panel may lead to other ad calls as
    // well.
    bool opened = std::count(otherAds.calls.begin(), otherAds.calls.end(), "open extra_win") == 1;
    EXPECT_EQ(opened, oppo);
  }
}

TEST_F(PublisherPanelsTest, TheCodePanelClosesAndItsEntriesNameThemselves) {
  Build();
  auto& entry = *engine.CreateObject("Item_3", &cdKey->GetNode());
  entry.AddComponent<Button>();
  entry.AddComponent<QXTOOL::CdKeyItem>();
  // The entry was added after Build, so it needs a frame of its own before its button is used.
  engine.Step(kFrame);
  shell->Show<QXTOOL::CdKeyPanel>();
  entry.GetComponent<Button>()->Click();
  EXPECT_TRUE(Log::Contains("Item_3"));
  cdKey->ButClose->Click();
  EXPECT_FALSE(cdKey->IsShown());
}

TEST_F(PublisherPanelsTest, SpecialOffersShutTheCrossPromotionAndCloseTheShopWhenLeft) {
  Build();
  BusRecorder bus;
  SceneObject& screen = *engine.CreateObject("SpecialOffers");
  // Switched off before the component is added, so SetActive(true) below is the moment the screen
  // opens and its ads are requested.
  screen.SetActive(false);
  screen.AddComponent<QXTOOL::SpecialOffers>();
  ads.calls.clear();
  screen.SetActive(true);
  EXPECT_EQ(ads.calls, (Calls{"may_open restart_game 1", "open restart_game", "close mini_video"}));
  ads.calls.clear();
  // Asking for the slot while the screen is open only closes mini_video again. The native ad comes
  // up when the screen is left, as checked below.
  slots->SetHT(true);
  EXPECT_EQ(ads.calls, (Calls{"close mini_video"})) << "the screen covers the start screen";
  ads.calls.clear();
  screen.SetActive(false);
  EXPECT_EQ(ads.calls, (Calls{"native mini_video"}));
  EXPECT_EQ(bus.Count("OnShopClose"), 1);
}
