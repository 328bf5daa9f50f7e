/*
 * Ends a run by raising the level-done event right after the start tap, then plays through the end
 * screens: the plain claim, the tripled claim behind a video, the ads, the statistics and the
 * return to the start screen. A test usually calls PlayAndEnd, waits until the buttons react,
 * creates a BusRecorder and taps, so that the recorder holds what the tap raised and not what came
 * before. Tests that loop over cases call StartFresh in each pass, so no wallet, level or ad
 * request carries over from the pass before.
 */
#include <gtest/gtest.h>

#include "backends/desktop/DesktopAdService.h"
#include "core/BusRecorder.h"
#include "core/BusSystem.h"
#include "core/Const.h"
#include "character/EndMale.h"
#include "platform/animation/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/UiSystem.h"
#include "publisher/YuansHTPanel.h"
#include "screens/HintPanel.h"
#include "screens/ScreenFixture.h"

using namespace GlamDash;

namespace {

constexpr const char* kWin = "Canvas/EndScreenWin";
constexpr const char* kLose = "Canvas/EndScreenLose";
constexpr const char* kClaim = "Canvas/EndScreenWin/ContinueButton";
constexpr const char* kX3 = "Canvas/EndScreenWin/X3";
// The lose screen's continue button is an object named StartButton, like the one on the main menu,
// so the full path is what tells them apart.
constexpr const char* kLoseContinue = "Canvas/EndScreenLose/StartButton";

class LevelEndTest : public ScreenFixture {
 protected:
  // The run of the start screen's level, ended at the line.
  void PlayAndEnd(bool won) {
    // A failed ASSERT leaves this helper but not the test that called it. No frame is stepped
    // between the tap and the end of the run.
    ASSERT_TRUE(Tap("Canvas/MainMenu/StartButton"));
    BusSystem::CallLevelDone(won);
  }
  // The cash the screens credited: the run's own pickups (10s) are left out,
  // since the heroine walks on to the judge while the screen waits.
  static int ClaimedCash(const BusRecorder& bus) {
    int claimed = 0;
    for (const BusRecorder::Raise& raise : bus.raises) {
      // The name is compared first, so the arguments of other events are never read as a currency.
      // Here args[0] is the currency and args[1] the amount as a float.
      if (raise.name != "OnUpdateCurrency" || std::get<CurrencyType>(raise.args[0]) != CurrencyType::SC) continue;
      float amount = std::get<float>(raise.args[1]);
      // Raises of 10, 10 and 300 give 300. A reward below 100 would be dropped as if it were a
      // pickup, so the threshold has to stay under the smallest reward tested.
      if (amount >= 100) claimed += static_cast<int>(amount);
    }
    return claimed;
  }
  // The publisher draws a native ad over its whole slot: no button the
  // player may need can sit beneath it.
  void ExpectNoButtonUnder(const std::string& position) {
    auto& ads = dynamic_cast<Platform::DesktopAdService&>(Platform::AdService::Of(*engine));
    const Platform::ShownAd* slot = nullptr;
    // Kept in a named local because slot points into it until the end of the method.
    std::vector<Platform::ShownAd> shown = ads.ShownAds();
    for (const Platform::ShownAd& ad : shown) {
      if (ad.native && ad.position == position) slot = &ad;
    }
    ASSERT_NE(slot, nullptr) << position << " is open";
    const Platform::Rect& a = slot->area;
    // Without an area the slot would say nothing about what it covers, so the loop below would
    // prove little.
    ASSERT_GT(a.width * a.height, 0);
    for (Platform::Button* button : engine->FindAll<Platform::Button>()) {
      // Buttons that are drawn but not yet interactable are still checked, since the player will
      // need them later.
      if (!button->IsActiveAndEnabled()) continue;
      Platform::Rect b = Platform::RectNode::Ensure(button->Object())->ScreenRect();
      // The comparisons are strict, so touching edges pass: a slot ending at x = 100 does not
      // overlap a button starting at 100.
      bool overlaps = a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
      EXPECT_FALSE(overlaps) << position << " covers " << button->Object().Path();
    }
  }
  // Coins in flight are children of this container, so zero means that none is left in the air.
  int Flying() { return Find("Canvas/CoinContainer")->GetNode().ChildCount(); }
  void ExpectBackOnTheStartScreen(const char* level) {
    EXPECT_FALSE(Shown(kWin));
    EXPECT_FALSE(Shown(kLose));
    EXPECT_TRUE(Shown("Canvas/MainMenu"));
    EXPECT_EQ(TextOf("Canvas/Hud/LevelText"), level);
  }
};

}  // namespace

TEST_F(LevelEndTest, AClaimCreditsTheRewardFliesCoinsAndLoadsTheNextLevel) {
  struct Case {
    const char* button;
    float wait;  // for the button to react, and for a video to play
    int cash;
    int coins;
  };
  // Each wait is just past the button's delay: the claim is hidden for one second and X3 ignores
  // taps for 1.5. Both rewards fly one coin per 10 cash.
  for (const Case& c : {Case{kClaim, 1.1f, 100, 10}, Case{kX3, 1.6f, 300, 30}}) {
    SCOPED_TRACE(c.button);
    StartFresh();
    PlayAndEnd(true);
    EXPECT_TRUE(Shown(kWin));
    EXPECT_EQ(TextOf(kClaim), "领取 100");
    Wait(c.wait);
    BusRecorder bus;
    ASSERT_TRUE(Tap(c.button));
    Wait(0.6f);  // a video's showing
    EXPECT_EQ(ClaimedCash(bus), c.cash);
    EXPECT_EQ(engine->Prefs().GetInt(Const::CURRENTCASH_PREF), Wallet().cash);
    // Counted 0.6 s after the tap, while the coins are still on their way; the 2.5 s wait below
    // lets them land.
    EXPECT_EQ(Flying(), c.coins);
    EXPECT_EQ(bus.Count("OnNewLevelLoad"), 1);
    ExpectBackOnTheStartScreen("关卡 2");
    Wait(2.5f);
    EXPECT_EQ(Flying(), 0) << "every coin reached the counter";
  }
}

TEST_F(LevelEndTest, AFailedTripleVideoCreditsNothingAndLeavesBothClaimsUsable) {
  StartInGame();
  PlayAndEnd(true);
  // Scripted after the win screen has opened with X3 on it, so this changes how the video ends and
  // not whether the button is there.
  ScriptAd("double_tavo", "fail");
  Wait(1.6f);
  BusRecorder bus;
  ASSERT_TRUE(Tap(kX3));
  Wait(0.6f);
  EXPECT_EQ(HintPanel::Instance()->text->GetText(), "广告播放失败");
  EXPECT_EQ(ClaimedCash(bus), 0);
  EXPECT_EQ(Flying(), 0);
  EXPECT_EQ(bus.Count("OnNewLevelLoad"), 0);
  EXPECT_EQ(bus.Count("OnRewardedEndgame"), 0);
  EXPECT_TRUE(Shown(kWin)) << "the player stays on the win screen";
  EXPECT_TRUE(Shown(kClaim));

  // Both ways out still work: the video again, now watched to the end.
  ScriptAd("double_tavo", "success");
  ASSERT_TRUE(Tap(kX3));
  Wait(0.6f);
  // The recorder has been running since before the failed attempt, so 300 and a single raise are
  // the totals of both taps.
  EXPECT_EQ(ClaimedCash(bus), 300);
  EXPECT_EQ(bus.Count("OnRewardedEndgame"), 1);
  ExpectBackOnTheStartScreen("关卡 2");
}

TEST_F(LevelEndTest, NativeAdSlotsLeaveEveryButtonUncovered) {
  for (Platform::Vec2 screen : {Platform::Vec2{640, 1136}, Platform::Vec2{720, 1280}}) {
    SCOPED_TRACE(screen.x);
    StartFresh();
    // Has to follow StartFresh, which replaces the engine and with it the UiSystem that holds the
    // size.
    Platform::UiSystem::Of(*engine).SetScreenSize(screen);
    // The start screen's slot opens with it: open it again on this screen.
    QXTOOL::YuansHTPanel::Instance()->SetHT(false);
    QXTOOL::YuansHTPanel::Instance()->SetHT(true);
    Wait(0.5f);
    ExpectNoButtonUnder("mini_video");
    PlayAndEnd(false);
    // The continue button ignores taps for about a second; waiting longer gets it on screen and
    // into the check.
    Wait(1.5f);
    ExpectNoButtonUnder("load_msg");
  }
}

TEST_F(LevelEndTest, TheEndCameraShowsTheHeroineBesideTheJudgeNotBehindHim) {
  for (bool won : {false, true}) {
    SCOPED_TRACE(won ? "won" : "lost");
    StartFresh();
    // PlayAndEnd would end the run on the spot; here she needs two seconds on the track first.
    ASSERT_TRUE(Tap("Canvas/MainMenu/StartButton"));
    Wait(2);  // under way
    BusSystem::CallLevelDone(won);
    Wait(1.5f);  // she has stopped before him
    Platform::Camera* camera = Platform::Camera::MainOf(*engine);
    ASSERT_NE(camera, nullptr);
    auto* judge = engine->FindFirst<EndMale>();
    ASSERT_NE(judge, nullptr);
    const Platform::Vec3 chest{0, 1, 0};
    Platform::Vec3 her = camera->WorldToScreenPoint(Find("Heroine")->GetNode().Position() + chest);
    Platform::Vec3 him = camera->WorldToScreenPoint(judge->GetNode().Position() + chest);
    Platform::Vec2 screen = Platform::UiSystem::Of(*engine).ScreenSize();
    // A positive z puts her in front of the camera. Without this check, a point behind it could
    // still project to coordinates within the screen.
    EXPECT_GT(her.z, 0);
    EXPECT_TRUE(her.x > 0 && her.x < screen.x && her.y > 0 && her.y < screen.y) << her.x << ", " << her.y;
    // On a screen 720 wide they have to be more than 120 pixels apart. Her position is checked
    // against the screen's edges, his is not.
    EXPECT_GT(std::abs(her.x - him.x), screen.x / 6) << "side by side on screen, not one behind the other";
  }
}

TEST_F(LevelEndTest, ClosingTheTripleVideoEarlyCreditsNothing) {
  StartInGame();
  PlayAndEnd(true);
  Wait(1.6f);
  BusRecorder bus;
  ASSERT_TRUE(Tap(kX3));
  // One frame passes before the close, far less than the 0.6 s these tests allow for a video, so
  // it is cut off while still playing.
  engine->Step(kFrame);
  ASSERT_TRUE(dynamic_cast<Platform::DesktopAdService&>(Platform::AdService::Of(*engine)).CloseEarly("double_tavo"));
  Wait(0.6f);
  EXPECT_EQ(HintPanel::Instance()->text->GetText(), "广告播放失败");
  EXPECT_EQ(ClaimedCash(bus), 0);
  EXPECT_EQ(bus.Count("OnRewardedEndgame"), 0);
  EXPECT_TRUE(Shown(kWin)) << "the player stays on the win screen";
}

TEST_F(LevelEndTest, TwoTapsOnTripleWhileItsVideoPlaysClaimOnce) {
  StartFresh();
  PlayAndEnd(true);
  Wait(1.6f);
  BusRecorder bus;
  ASSERT_TRUE(Tap(kX3));
  // This tap has to return true as well: X3 stays interactable during the video, so the single
  // claim does not come from a disabled button.
  ASSERT_TRUE(Tap(kX3));
  Wait(0.6f);
  EXPECT_EQ(ClaimedCash(bus), 300);
  EXPECT_EQ(bus.Count("OnNewLevelLoad"), 1);
  ExpectBackOnTheStartScreen("关卡 2");
}

TEST_F(LevelEndTest, AFailedTripleVideoStillLeavesThePlainClaim) {
  StartInGame();
  PlayAndEnd(true);
  ScriptAd("double_tavo", "fail");
  Wait(1.6f);
  ASSERT_TRUE(Tap(kX3));
  Wait(0.6f);
  // Created after the failed video, so it holds the plain claim alone. No wait follows the tap
  // because the credit and the return to the start screen happen within it.
  BusRecorder bus;
  ASSERT_TRUE(Tap(kClaim));
  EXPECT_EQ(ClaimedCash(bus), 100);
  ExpectBackOnTheStartScreen("关卡 2");
}

TEST_F(LevelEndTest, TripleHiddenForTheWholeVisitWhenItsVideoWasNotReadyAtOpening) {
  StartInGame();
  // Has to come before PlayAndEnd, as the win screen decides whether to show X3 when it opens. The
  // later "success" must not bring the button back.
  ScriptAd("double_tavo", "not_ready");
  PlayAndEnd(true);
  EXPECT_FALSE(Shown(kX3));
  ScriptAd("double_tavo", "success");
  Wait(2);
  EXPECT_FALSE(Shown(kX3));
  BusRecorder bus;
  ASSERT_TRUE(Tap(kClaim));
  EXPECT_EQ(ClaimedCash(bus), 100);
}

TEST_F(LevelEndTest, EarlyTapsAreIgnoredAndAPauseHoldsOnlyTheClaim) {
  StartInGame();
  PlayAndEnd(true);
  Wait(0.5f);
  EXPECT_FALSE(Tap(kClaim)) << "hidden for the first second";
  EXPECT_TRUE(Shown(kX3));
  EXPECT_FALSE(Tap(kX3)) << "drawn but not reacting for 1.5 s";

  engine->SetTimeScale(0);  // a publisher panel pauses the game
  Wait(1.5f);
  EXPECT_FALSE(Shown(kClaim)) << "the claim waits for unpaused time";
  engine->SetTimeScale(1);
  // The claim has now had 0.5 + 0.6 = 1.1 s of unpaused time and appears. X3 has had 2.6 s of real
  // time; on unpaused time it would still be short of its 1.5 s.
  Wait(0.6f);
  ASSERT_TRUE(Tap(kX3)) << "X3 woke on real time";
  EXPECT_TRUE(Shown(kClaim));
}

TEST_F(LevelEndTest, TheLoseScreenContinuesAfterASecondCreditingTheReward) {
  StartInGame();
  PlayAndEnd(false);
  EXPECT_TRUE(Shown(kLose));
  EXPECT_FALSE(Shown(kWin));
  Wait(0.5f);
  EXPECT_FALSE(Tap(kLoseContinue));
  Wait(0.6f);
  BusRecorder bus;
  ASSERT_TRUE(Tap(kLoseContinue));
  EXPECT_EQ(ClaimedCash(bus), 100);
  // A loss credits the reward but does not advance the level, so the text still shows 1.
  ExpectBackOnTheStartScreen("关卡 1");
}

TEST_F(LevelEndTest, EndScreensReportTheLevelJustPlayedAndOpenInterstitialsOnlyOnOppo) {
  struct Case {
    bool oppo;
    bool won;
    const char* interstitial;
  };
  for (const Case& c : {Case{true, true, "level_up"}, Case{true, false, "activity_fail"},
                        Case{false, true, "level_up"}, Case{false, false, "activity_fail"}}) {
    SCOPED_TRACE(std::string(c.interstitial) + (c.oppo ? " on oppo" : ""));
    StartFresh();
    // Answers belong to the running engine, so they are set after StartFresh and before the end
    // screen asks for them.
    Answer({{"IsOppo", c.oppo}});
    PlayAndEnd(c.won);
    EXPECT_EQ(Opened(AdRequests(), c.interstitial), c.oppo);
    std::vector<Platform::StatisticsEvent> stats = Stats();
    // Calling back() on an empty vector is undefined, so the test has to stop here if nothing was
    // sent.
    ASSERT_FALSE(stats.empty());
    const Platform::StatisticsEvent& finish = stats.back();
    EXPECT_EQ(finish.name, "self_InGame");
    // The level reported is the one just played, which stays 1 even when the run was won and level
    // 2 is next. A result of "0" means won and "1" lost.
    EXPECT_EQ(finish.attributes.at("level"), "1");
    EXPECT_EQ(finish.attributes.at("result"), c.won ? "0" : "1");
  }
}

TEST_F(LevelEndTest, ClaimingWithThreeKeysOpensTheChestRoomOverTheStartScreen) {
  for (int keys : {2, 3}) {
    SCOPED_TRACE(keys);
    StartFresh();
    PlayAndEnd(true);
    Wait(1.1f);
    // The event carries a change, not a total: with 1 key in the wallet, reaching 3 raises 2. The
    // wallet is read after the wait because the run may have picked up keys by then.
    BusSystem::CallUpdateCurrency(CurrencyType::Key, static_cast<float>(keys - Wallet().keys));
    ASSERT_TRUE(Tap(kClaim));
    EXPECT_TRUE(Shown("Canvas/MainMenu"));
    EXPECT_EQ(Shown("Canvas/ChestRoom"), keys >= 3);
  }
}

TEST_F(LevelEndTest, TheSecondLevelsStartScreenShowsTheShopTutorial) {
  StartInGame();
  PlayAndEnd(true);
  Wait(1.1f);
  ASSERT_TRUE(Tap(kClaim));
  // Winning level 1 leads to level 2, whose start screen shows the tutorial. Losing level 2
  // further down returns to that same screen.
  ASSERT_TRUE(Shown("Canvas/ShopTutorial"));
  EXPECT_EQ(Find("Canvas/ShopTutorial")->GetComponent<Platform::Animator>()->CurrentState(), "Tutorial_Drag");
  EXPECT_TRUE(Game().isTutorial);

  // Starting the run puts it away; losing the second level brings it back.
  PlayAndEnd(false);
  EXPECT_FALSE(Shown("Canvas/ShopTutorial"));
  EXPECT_FALSE(Game().isTutorial);
  Wait(1.1f);
  ASSERT_TRUE(Tap(kLoseContinue));
  EXPECT_TRUE(Shown("Canvas/ShopTutorial"));
  EXPECT_TRUE(Game().isTutorial);
}
