/*
 * Checks when the start screen offers the suit panel: half a second after it appears, on certain
 * levels, if the video is ready, and once per level. Each offer is stored in the preferences under
 * a key that ends in the level number. The saved level is one less than the level shown, so a
 * saved 2 starts level 3.
 */
#include <gtest/gtest.h>

#include "core/BusSystem.h"
#include "core/Const.h"
#include "platform/diagnostics/Log.h"
#include "publisher/SuitBuyPanel.h"
#include "screens/MainMenu.h"
#include "screens/ScreenFixture.h"

using namespace GlamDash;

namespace {

class MainMenuTest : public ScreenFixture {
 protected:
  bool SuitShown() { return engine->FindFirst<QXTOOL::SuitBuyPanel>(true)->IsShown(); }
  int Offers() {
    int offers = 0;
    // A match adds 1. Peeking leaves the log intact, so tests call TakeLines first to drop lines
    // from earlier starts.
    for (const Platform::LogLine& line : Platform::Log::PeekLines()) offers += line.text == "打开套装购买";
    return offers;
  }
  // Returns -1 when the level has never made its offer; otherwise the stored value is the level
  // number itself.
  int Stored(int level) { return engine->Prefs().GetInt(MainMenu::kSuitOfferedPref + std::to_string(level), -1); }
  // Back to the same start screen, as after a lost run.
  void LoseAndComeBack() {
    ASSERT_TRUE(Tap("Canvas/MainMenu/StartButton"));
    BusSystem::CallLevelDone(false);
    Wait(1.1f);
    ASSERT_TRUE(Tap("Canvas/EndScreenLose/StartButton"));
  }
};

}  // namespace

TEST_F(MainMenuTest, LevelThreeOffersTheSuitHalfASecondInAndNeverAgain) {
  StartWithSaved({{Const::CURRENTLEVEL_PREF, 2}});
  Platform::Log::TakeLines();
  // 0.3 s and then 0.7 s in total bracket the half-second delay from both sides.
  Wait(0.3f);
  EXPECT_FALSE(SuitShown());
  Wait(0.4f);
  EXPECT_TRUE(SuitShown());
  EXPECT_EQ(Offers(), 1);
  EXPECT_EQ(Stored(3), 3);

  Restart();  // the offer is kept across runs of the game
  Platform::Log::TakeLines();
  Wait(1.5f);
  EXPECT_FALSE(SuitShown());
  EXPECT_EQ(Offers(), 0);
}

TEST_F(MainMenuTest, WithoutItsVideoNoOfferUntilALaterVisitFindsItReady) {
  // The video's state goes into the settings file because it has to hold before the restarted game
  // reaches its start screen.
  StartWithSaved({{Const::CURRENTLEVEL_PREF, 2}}, {{"ads", {{"positions", {{"mission_tavo", "not_ready"}}}}}});
  Wait(1.5f);
  EXPECT_FALSE(SuitShown());
  EXPECT_EQ(Stored(3), -1);

  ScriptAd("mission_tavo", "ready");
  // A loss keeps the level, so this is a second visit to level 3 rather than a first visit to
  // level 4.
  LoseAndComeBack();
  Wait(0.6f);
  EXPECT_TRUE(SuitShown());
  EXPECT_EQ(Stored(3), 3);
}

TEST_F(MainMenuTest, OnlyOfferLevelsOfferAndStartingTheRunFirstCancelsIt) {
  struct Case {
    int savedLevel;
    bool offered;
  };
  for (const Case& c : {Case{1, false}, Case{3, false}, Case{7, true}, Case{12, true}}) {
    SCOPED_TRACE(c.savedLevel + 1);
    StartWithSaved({{Const::CURRENTLEVEL_PREF, c.savedLevel}});
    Wait(0.6f);
    EXPECT_EQ(SuitShown(), c.offered);
  }
  StartWithSaved({{Const::CURRENTLEVEL_PREF, 7}});
  Wait(0.2f);
  // Tapped 0.2 s in, before the offer is due; the second that follows would expose an offer that
  // had not been cancelled.
  ASSERT_TRUE(Tap("Canvas/MainMenu/StartButton"));
  Wait(1);
  EXPECT_FALSE(SuitShown());
  EXPECT_EQ(Stored(8), -1);
}

TEST_F(MainMenuTest, TheDebugSwitchRunsTwoOffersOfWhichOnlyTheFirstShows) {
  // A saved 7 is level 8, which offers by itself, so the switch adds a second offer on top.
  StartWithSaved({{Const::CURRENTLEVEL_PREF, 7}}, {{"IsDebug", true}});
  Wait(0.6f);
  EXPECT_TRUE(SuitShown());
  EXPECT_EQ(Offers(), 1) << "the second finds the level stored";
  EXPECT_EQ(Stored(8), 8);

  // On any other level the switch alone makes the offer.
  StartWithSaved({{Const::CURRENTLEVEL_PREF, 4}}, {{"IsDebug", true}});
  Wait(0.6f);
  EXPECT_TRUE(SuitShown());
  EXPECT_EQ(Stored(5), 5);
}

TEST_F(MainMenuTest, TheOfferWaitsForTheChestRoomToClose) {
  StartWithSaved({{Const::CURRENTLEVEL_PREF, 2}, {Const::CURRENTKEYS_PREF, 3}});
  ASSERT_TRUE(Shown("Canvas/ChestRoom"));
  Wait(1);
  EXPECT_FALSE(SuitShown());
  // One tap for each of the three saved keys.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Tap("Canvas/ChestRoom/Grid/Chest_" + std::to_string(i)));
  Wait(2.1f);
  ASSERT_TRUE(Tap("Canvas/ChestRoom/ContinueButton"));
  Wait(2.5f);
  EXPECT_FALSE(SuitShown()) << "the tease is still on";
  Wait(0.4f);
  EXPECT_FALSE(Shown("Canvas/ChestRoom"));
  EXPECT_TRUE(SuitShown());
}
