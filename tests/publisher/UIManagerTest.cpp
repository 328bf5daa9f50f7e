/*
 * Exercises the publisher's UI shell: which panels it registers, when it pauses the game, how it
 * moves the ad slots and what it does on keys. Build() creates the scene and lets a callback alter
 * it first; a test then shows, hides, taps or clicks, and reads the outcome from recorded ad
 * calls, service calls, bus raises and log lines. These records pile up, so a test that compares
 * them exactly clears or drains them before the step it measures.
 */
#include <gtest/gtest.h>

#include "core/BusRecorder.h"
#include "core/BusSystem.h"
#include "platform/audio/AudioSystem.h"
#include "publisher/ShellFixture.h"

using namespace Platform;
using QXTOOL::UIManager;

namespace {

using UIManagerTest = ShellTest;

// Compares whole lines, so a line that merely contains the text is not counted.
int LogCount(const std::vector<LogLine>& lines, const std::string& text) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == text; }));
}

}  // namespace

TEST_F(UIManagerTest, RegistersTheShownPanelsBelowItOncePerType) {
  SceneObject* hiddenObject = nullptr;
  SceneObject* secondBoard = nullptr;
  // The callback's changes come before the shell registers its panels: what is inactive here stays
  // out, and the second board competes with the first for one type.
  Build([&](SceneObject& shellObject) {
    hiddenObject = &Add<NoticePanel>(shellObject, "HiddenNotice").Object();
    secondBoard = &Panel<BoardPanel>(shellObject, "SecondBoard").Object();
    notice->Object().SetActive(false);
    hiddenObject->SetActive(false);
  });
  EXPECT_EQ(UIManager::Inst(), shell);
  EXPECT_EQ(shell->DicUIPanel.size(), 5u) << "exit, suit, code, board and the slots";
  EXPECT_FALSE(shell->DicUIPanel.contains(typeid(NoticePanel))) << "inactive at creation";
  EXPECT_EQ(shell->DicUIPanel.at(typeid(BoardPanel)).Get(), board) << "the first of a type is kept";
  std::vector<LogLine> lines = Log::TakeLines();
  // Six active panels are found, the second board among them, but five are added because a type
  // already present is skipped.
  EXPECT_EQ(LogCount(lines, "uiBase:6"), 1);
  EXPECT_EQ(LogCount(lines, "添加"), 5);

  notice->Object().SetActive(true);
  shell->Show<NoticePanel>();
  EXPECT_FALSE(notice->IsShown()) << "a panel shown later is not registered";
  // Showing an unregistered type must not pause the game either, since no Hide could then resume
  // it.
  EXPECT_EQ(TimeScale(), 1);
  shell->Show<BoardPanel>();
  EXPECT_TRUE(board->IsShown());
  EXPECT_FALSE(secondBoard->GetComponent<BoardPanel>()->IsShown());
}

TEST_F(UIManagerTest, OpensTheBannerAndAsksForTheCrossPromotionOnItsFirstFrame) {
  Build();
  EXPECT_EQ(AdCalls("open banner"), 1);
  EXPECT_EQ(AdCalls("native mini_video"), 1);
  EXPECT_EQ(AdCalls("may_open banner 1"), 0) << "the banner has no level gate";
}

TEST_F(UIManagerTest, AnOpenChestRoomKeepsTheCrossPromotionShutAtStart) {
  // The chest room has to exist before the shell's first frame, because that is when the cross
  // promotion is requested.
  Build([this](SceneObject&) { engine.CreateObject("Chests")->AddComponent<FakeChests>(); });
  EXPECT_EQ(AdCalls("open banner"), 1);
  EXPECT_EQ(AdCalls("native mini_video"), 0);
}

TEST_F(UIManagerTest, TheBackKeyOpensTheExitPanelAndItsInterstitialOnce) {
  Build();
  engine.Prefs().SetInt("unflushed", 1);
  Tap(KeyCode::Back);
  Tap(KeyCode::Back);
  EXPECT_TRUE(exitPanel->IsShown());
  EXPECT_TRUE(shell->IsQuit());
  // Two presses, one interstitial: the second press finds the exit panel already open.
  EXPECT_EQ(AdCalls("open exit_game"), 1);
  EXPECT_EQ(TimeScale(), 0);
  EXPECT_EQ(services.Count("exit_dialog"), 0);

  // Continue must reset the quit state as well as hide the panel; with that state left set, the
  // next Back press would count as a repeat and open nothing.
  exitPanel->ButContinue->Click();
  EXPECT_FALSE(exitPanel->IsShown());
  EXPECT_FALSE(shell->IsQuit());
  EXPECT_EQ(TimeScale(), 1);
  Tap(KeyCode::Back);
  EXPECT_TRUE(exitPanel->IsShown()) << "closed, it opens again";
  EXPECT_EQ(AdCalls("open exit_game"), 2);
}

TEST_F(UIManagerTest, WithThePlatformsOwnExitDialogNoPanelAndNoInterstitial) {
  services.ownExitDialog = true;
  Build();
  Tap(KeyCode::Back);
  Tap(KeyCode::Back);
  // Here the presses are not merged: each one goes to the platform's dialog, and the shell's own
  // quit state stays false.
  EXPECT_EQ(services.Count("exit_dialog"), 2);
  EXPECT_FALSE(exitPanel->IsShown());
  EXPECT_FALSE(shell->IsQuit());
  EXPECT_EQ(AdCalls("open exit_game"), 0);
}

TEST_F(UIManagerTest, TheGameStaysPausedUntilTheLastCountedPanelHides) {
  Build();
  shell->Show<BoardPanel>();
  // The temporary dies at the end of this statement, so the shell has to find its registered panel
  // by the argument's type and must not keep the reference. Hide by type below then undoes this
  // Show.
  shell->Show(*std::make_unique<QXTOOL::SuitBuyPanel>());
  shell->Hide<BoardPanel>();
  EXPECT_EQ(TimeScale(), 0) << "the suit panel still shows";
  EXPECT_TRUE(shell->GetIsHut());
  shell->Hide<QXTOOL::SuitBuyPanel>();
  EXPECT_EQ(TimeScale(), 1);
  EXPECT_FALSE(shell->GetIsHut());

  // The exit and code panels do not hold the game.
  for (QXTOOL::UIBase* uncounted : std::initializer_list<QXTOOL::UIBase*>{exitPanel, cdKey}) {
    shell->Show(*uncounted);
    shell->Show<BoardPanel>();
    EXPECT_EQ(TimeScale(), 0);
    shell->Hide<BoardPanel>();
    EXPECT_EQ(TimeScale(), 1);
    EXPECT_FALSE(shell->GetIsHut());
  }
}

TEST_F(UIManagerTest, PanelsMoveTheNativeAdSlotsAsTheyShowAndHide) {
  Build();
  ads.calls.clear();
  shell->Show<BoardPanel>();
  // Comparing the whole list fixes the order too: the panel's own ad is requested before the cross
  // promotion is closed.
  EXPECT_EQ(ads.calls, (std::vector<std::string>{"native load_msg", "close mini_video"}));
  ads.calls.clear();
  shell->Show<QXTOOL::CdKeyPanel>();
  EXPECT_EQ(ads.calls, (std::vector<std::string>{"close mini_video"})) << "the code panel carries no native ad";
  ads.calls.clear();
  // The code panel is still showing, but it is not counted, so hiding the board is enough to bring
  // the cross promotion back.
  shell->Hide<BoardPanel>();
  EXPECT_EQ(ads.calls, (std::vector<std::string>{"close load_msg", "native mini_video"}));
}

TEST_F(UIManagerTest, TheAgreementAndPrivacyButtonsOpenTheirPages) {
  Build();
  shell->ButUserAgreement();
  shell->ButPrivacyPolicy();
  EXPECT_EQ(services.calls, (std::vector<std::string>{"user_agreement", "privacy_policy"}));
  std::vector<LogLine> lines = Log::TakeLines();
  EXPECT_EQ(LogCount(lines, "用户协议"), 1);
  EXPECT_EQ(LogCount(lines, "隐私政策"), 1);
}

TEST_F(UIManagerTest, DeveloperKeysActOnlyInADebugBuild) {
  Build();
  BusRecorder bus;
  AudioSystem& audio = AudioSystem::Of(engine);
  // The debug pass has to come last: each pass begins by clearing the bus, and the checks after
  // the loop read the raise made by key T in a debug build.
  for (bool debug : {false, true}) {
    SCOPED_TRACE(debug ? "debug" : "release");
    AnswerDebug(debug);
    bus.Clear();
    // Set again in each pass, because key D erases it in the debug pass and the release pass must
    // find it untouched.
    engine.Prefs().SetInt("CurrentLevel", 4);
    Log::TakeLines();
    Tap(KeyCode::N);
    // N pauses the audio and B resumes it, so B's effect shows only after N has worked; in a
    // release build the audio is never paused.
    EXPECT_EQ(audio.IsPaused(), debug);
    Tap(KeyCode::B);
    EXPECT_FALSE(audio.IsPaused());
    Tap(KeyCode::T);
    EXPECT_EQ(bus.Count("OnUpdateCurrency"), debug ? 1 : 0);
    Tap(KeyCode::D);
    EXPECT_EQ(engine.Prefs().HasKey("CurrentLevel"), !debug);
    std::vector<LogLine> lines = Log::TakeLines();
    EXPECT_EQ(LogCount(lines, "删除数据"), debug ? 1 : 0);
    EXPECT_EQ(LogCount(lines, "<<:false") + LogCount(lines, "<<:true"), debug ? 2 : 0);
    for (const char* key : {"B", "N", "D", "T"}) {
      std::string ignored = std::string("UIManager: developer key ") + key + " ignored: not a debug build";
      EXPECT_EQ(LogCount(lines, ignored), debug ? 0 : 1) << key;
    }
  }
  ASSERT_FALSE(bus.raises.empty());
  EXPECT_EQ(std::get<GlamDash::CurrencyType>(bus.raises.back().args.at(0)), GlamDash::CurrencyType::Key);
  EXPECT_EQ(std::get<float>(bus.raises.back().args.at(1)), 3.0f);
}

TEST_F(UIManagerTest, TheDebugButtonOpensTheDialogOnTheTenthQuickTap) {
  Build();
  auto& button = Add<QXTOOL::MultiTap5Button>(shell->Object(), "DebugButton");
  int clicks = 0;
  button.onClick.AddListener([&clicks] { ++clicks; });
  engine.SetTimeScale(0);  // taps count on the unscaled clock
  auto tap = [&](float after) {
    engine.Step(after);
    button.Click();
  };
  // Nine gaps of 1.9 s add up to far more than 2 s, so the limit applies to the pause between two
  // taps and not to the whole run.
  for (int i = 0; i < 9; ++i) tap(1.9f);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(services.Count("debug_dialog"), 0);
  tap(1.9f);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(services.Count("debug_dialog"), 1);

  // Nine taps, then one after 2.1 s, would make ten if the pause were ignored. The late tap counts
  // as the first of a new run, eight more make nine, and the last one opens the dialog.
  for (int i = 0; i < 9; ++i) tap(0.1f);
  tap(2.1f);  // a long pause: this tap starts a new run
  for (int i = 0; i < 8; ++i) tap(0.1f);
  EXPECT_EQ(services.Count("debug_dialog"), 1);
  tap(0.1f);
  EXPECT_EQ(services.Count("debug_dialog"), 2);
  EXPECT_EQ(clicks, 2);
}

TEST_F(UIManagerTest, OtherPartsShowAndHidePanelsByTheirRegisteredName) {
  Build();
  const ClassInfo* info = engine.Types().Find("QXTOOL.UIManager");
  ASSERT_NE(info, nullptr);
  auto call = [&](const char* op, const char* panel) {
    return info->FindOp(op)->invoke(shell, Json::array({panel}), ValueContext{&engine, {}}).ok;
  };
  EXPECT_TRUE(call("Show", "QXTOOL.CdKeyPanel"));
  EXPECT_TRUE(cdKey->IsShown());
  EXPECT_TRUE(call("Hide", "QXTOOL.CdKeyPanel"));
  EXPECT_FALSE(cdKey->IsShown());
  // The call reports success even for an unknown name: ok says that the operation ran, not that a
  // panel was found. The log line is the sign of the miss.
  EXPECT_TRUE(call("Show", "NoSuchPanel"));
  EXPECT_TRUE(Log::Contains("\"NoSuchPanel\" is not a component class"));
  EXPECT_EQ(TimeScale(), 1);
}
