/*
 * Plays the chest room from a saved key count to its closing. Opening a chest spends a key and
 * pays its reward; after the third chest the more-keys and continue buttons appear, and a watched
 * video brings three more keys until all nine chests are open. Tests tap objects by scene path,
 * wait out the animations, and compare the wallet, the visible objects, the ad requests and the
 * bus events.
 */
#include <gtest/gtest.h>

#include "core/BusRecorder.h"
#include "core/BusSystem.h"
#include "core/Const.h"
#include "platform/animation/Animator.h"
#include "platform/diagnostics/Log.h"
#include "platform/tween/Tween.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "screens/ChestItem.h"
#include "screens/MainMenu.h"
#include "screens/ScreenFixture.h"

using namespace GlamDash;

namespace {

constexpr const char* kRoom = "Canvas/ChestRoom";
constexpr const char* kMoreKeys = "Canvas/ChestRoom/MoreKeysButton";
constexpr const char* kContinue = "Canvas/ChestRoom/ContinueButton";

class ChestRoomTest : public ScreenFixture {
 protected:
  static std::string Chest(int i) { return "Canvas/ChestRoom/Grid/Chest_" + std::to_string(i); }
  ChestItem& ChestAt(int i) { return *Find(Chest(i))->GetComponent<ChestItem>(); }
  int RoomKeysShown() {
    int shown = 0;
    // Adds up the flags of three key pictures, so the result stays at three even when the wallet
    // holds five keys.
    for (int i = 0; i < 3; ++i) shown += Find("Canvas/ChestRoom/Keys/ChestKey_" + std::to_string(i))->ActiveSelf();
    return shown;
  }
  int Revealed() {
    int revealed = 0;
    // Counts visible rewards, which includes chests merely teased at closing;
    // ChestAt(i).IsOpened() tells those apart from chests the player opened.
    for (int i = 0; i < 9; ++i) revealed += Shown(Chest(i) + "/Reward");
    return revealed;
  }
  // The more-keys button, its video watched to the end.
  void MoreKeysWatched() {
    // A failed ASSERT leaves this helper alone, not the test that called it, so later failures in
    // the same test may stem from here.
    ASSERT_TRUE(Tap(kMoreKeys));
    Wait(0.6f);
  }
  // Opens chests from the first unopened, as many as asked.
  void OpenChests(int count) {
    for (int i = 0; i < 9 && count > 0; ++i) {
      // Skipping opened chests lets successive calls carry on where the last one stopped. The
      // count falls with each tap, whether or not the chest opens, so a refused tap also uses up
      // one of the requested chests.
      if (ChestAt(i).IsOpened()) continue;
      ASSERT_TRUE(Tap(Chest(i)));
      --count;
    }
  }
};

}  // namespace

TEST_F(ChestRoomTest, ThreeKeysAtStartOpenTheRoomOverTheStartScreen) {
  StartWithSaved({{Const::CURRENTKEYS_PREF, 3}});
  EXPECT_TRUE(Platform::Log::Contains("打开宝箱"));
  EXPECT_TRUE(Shown(kRoom));
  EXPECT_TRUE(Shown("Canvas/MainMenu"));
  EXPECT_TRUE(MainMenu::Chests);
  EXPECT_EQ(RoomKeysShown(), 3);
  EXPECT_FALSE(Shown(kMoreKeys));
  EXPECT_FALSE(Shown(kContinue));
  EXPECT_EQ(Revealed(), 0);
  for (int i = 0; i < 9; ++i) {
    EXPECT_TRUE(Shown(Chest(i) + "/Closed"));
    EXPECT_EQ(Find(Chest(i))->GetComponent<Platform::Animator>()->CurrentState(), "Chest_Ready");
  }
  // Nine cells of a 3 x 3 square, each (570 - 100) / 3 wide.
  auto* grid = Find("Canvas/ChestRoom/Grid")->GetComponent<Platform::GridLayoutGroup>();
  EXPECT_NEAR(grid->CellSize().x, 470.0f / 3, 1e-3f);
  EXPECT_NEAR(grid->CellSize().y, 470.0f / 3, 1e-3f);
}

TEST_F(ChestRoomTest, EachChestCostsAKeyAndGivesItsRewardUntilTheKeysRunOut) {
  StartWithSaved({{Const::CURRENTKEYS_PREF, 3}});
  int diamonds = Wallet().diamonds;
  ASSERT_TRUE(Tap(Chest(1)));  // 10 diamonds
  EXPECT_EQ(Wallet().keys, 2);
  EXPECT_EQ(Wallet().diamonds, diamonds + 10);
  EXPECT_EQ(TextOf(Chest(1) + "/Amount"), "10");
  EXPECT_TRUE(Shown(Chest(1) + "/Amount"));
  EXPECT_FALSE(Shown(Chest(1) + "/Closed"));
  EXPECT_TRUE(Shown(Chest(1) + "/WinParticle"));
  EXPECT_EQ(RoomKeysShown(), 2);
  EXPECT_FALSE(Shown(kContinue));

  // The opened chest still accepts the tap, but must not take a second key.
  ASSERT_TRUE(Tap(Chest(1)));  // opened already: nothing
  EXPECT_EQ(Wallet().keys, 2);
  // Chest 1 is open already, so this opens chests 0 and 2 and spends the last two keys.
  OpenChests(2);
  EXPECT_EQ(Wallet().keys, 0);
  EXPECT_EQ(RoomKeysShown(), 0);
  EXPECT_TRUE(Shown(kMoreKeys));
  EXPECT_TRUE(Shown(kContinue));
  EXPECT_EQ(Find(kContinue)->GetNode().LocalScale().x, 0) << "grows in after a second";
  // Out of keys, the animators of all nine chests leave the ready state, those of the opened ones
  // included.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(Find(Chest(i))->GetComponent<Platform::Animator>()->CurrentState(), "Chest_Closed");
  Wait(2.1f);
  EXPECT_EQ(Find(kContinue)->GetNode().LocalScale().x, 1);

  // Recording starts after the three real openings, so a single event here would mean that the
  // refused tap got through.
  BusRecorder bus;
  OpenChests(1);  // no key left: refused
  EXPECT_EQ(bus.Count("OnChestOpen"), 0);
  EXPECT_EQ(Revealed(), 3);
}

TEST_F(ChestRoomTest, FiveKeysOpenFiveChestsWithNothingNewAfterTheThird) {
  StartWithSaved({{Const::CURRENTKEYS_PREF, 5}});
  OpenChests(3);
  // The buttons come after the third chest although two keys remain; the fourth and fifth chests
  // then spend those and leave both buttons as they are.
  ASSERT_TRUE(Shown(kMoreKeys));
  Wait(2.1f);
  OpenChests(2);
  EXPECT_EQ(Wallet().keys, 0);
  EXPECT_EQ(Revealed(), 5);
  EXPECT_EQ(Screens().chestsOpened, 5);
  EXPECT_TRUE(Shown(kMoreKeys));
  EXPECT_TRUE(Shown(kContinue));
}

TEST_F(ChestRoomTest, TwoMoreKeyVideosOpenEveryChestAndTheRoomClosesAtOnce) {
  StartWithSaved({{Const::CURRENTKEYS_PREF, 3}});
  // Three chests from the saved keys and three after each of two videos make nine. Each video must
  // also hide both buttons again, or they would stay up while keys remain.
  for (int round = 0; round < 2; ++round) {
    OpenChests(3);
    MoreKeysWatched();
    EXPECT_EQ(Wallet().keys, 3);
    EXPECT_EQ(RoomKeysShown(), 3);
    EXPECT_FALSE(Shown(kMoreKeys));
    EXPECT_FALSE(Shown(kContinue));
  }
  OpenChests(3);
  EXPECT_FALSE(Shown(kMoreKeys)) << "no more keys after the ninth";
  ASSERT_TRUE(Shown(kContinue));
  // Just past the one-second delay, the button has begun to grow and can be tapped.
  Wait(1.1f);
  // Drops the requests made by the two videos, so the game_win found below comes from the Continue
  // tap.
  AdRequests();
  BusRecorder bus;
  ASSERT_TRUE(Tap(kContinue));
  EXPECT_FALSE(Shown(kRoom));
  ASSERT_EQ(bus.Count("OnSoundPlay"), 1);
  EXPECT_EQ(std::get<SoundEffects>(bus.raises.back().args[0]), SoundEffects::Cry);
  EXPECT_TRUE(Opened(AdRequests(), "game_win"));
  Wait(0.2f);
  EXPECT_FALSE(MainMenu::Chests) << "the suit offer may go on";
}

TEST_F(ChestRoomTest, LeavingEarlyTeasesTheUnopenedChestsThenCloses) {
  StartWithSaved({{Const::CURRENTKEYS_PREF, 3}});
  OpenChests(3);
  Wait(2.1f);
  BusRecorder bus;
  ASSERT_TRUE(Tap(kContinue));
  // Three opened chests plus one teased. The other five follow at 0.1 s steps: two by 0.25 s make
  // six, and the last at 0.5 s makes nine.
  EXPECT_EQ(Revealed(), 4) << "the first unopened chest at once";
  Wait(0.25f);
  EXPECT_EQ(Revealed(), 6) << "then one every 0.1 s";
  ASSERT_TRUE(Tap(kContinue));  // ignored while closing
  Wait(0.35f);
  EXPECT_EQ(Revealed(), 9);
  EXPECT_EQ(bus.Count("OnChestSkinWin"), 0) << "a tease grants nothing";
  EXPECT_EQ(bus.Count("OnUpdateCurrency"), 0);
  // That brings the clock to 2.4 s after the tap, just short of 2 s after the last reveal at 0.5
  // s; the 0.3 s wait further down crosses that limit.
  Wait(1.8f);
  EXPECT_TRUE(Shown(kRoom));
  for (int i = 0; i < 9; ++i) {
    if (ChestAt(i).IsOpened()) continue;
    EXPECT_TRUE(Shown(Chest(i) + "/Closed")) << "the closed chest stays, half transparent";
    EXPECT_FLOAT_EQ(Find(Chest(i) + "/Closed")->GetComponent<Platform::Image>()->color.a, 0.5f);
  }
  Wait(0.3f);
  EXPECT_FALSE(Shown(kRoom)) << "2 s after the last reveal";
  // Two taps on Continue, one sound: the second did not start the closing again.
  EXPECT_EQ(bus.Count("OnSoundPlay"), 1);
}

TEST_F(ChestRoomTest, TheSkinChestGivesTheRareSkinOnOfferOrTheCashWhenNoneIsLeft) {
  for (bool everySkinOwned : {false, true}) {
    SCOPED_TRACE(everySkinOwned ? "every skin owned" : "skins to win");
    StartFresh();
    Platform::PreferenceStore& prefs = engine->Prefs();
    prefs.SetInt(Const::CURRENTKEYS_PREF, 3);
    if (everySkinOwned) {
      // Marking skins 1 to 8 as owned leaves none to win, which turns the skin chest into a cash
      // chest.
      for (int id = 1; id <= 8; ++id) prefs.SetString("Skin|" + std::to_string(id), "ok");
    }
    // The preferences have to be saved before Restart(), so that the new run starts with these
    // keys and skins.
    prefs.Save();
    Restart();
    ASSERT_TRUE(Shown(kRoom));
    // Read before the chest is opened, because the test is that the announced reward and the prize
    // agree.
    std::string best = Find("Canvas/ChestRoom/BestReward/BestRewardImage")->GetComponent<Platform::Image>()->SpriteName();
    int cash = Wallet().cash;
    BusRecorder bus;
    ASSERT_TRUE(Tap(Chest(4)));  // the skin chest
    std::string prize = Find(Chest(4) + "/Reward")->GetComponent<Platform::Image>()->SpriteName();
    EXPECT_EQ(prize, best) << "the chest holds the reward the room announced";
    if (everySkinOwned) {
      EXPECT_EQ(best, "icon_cash");
      EXPECT_EQ(TextOf(Chest(4) + "/Amount"), "1000");
      EXPECT_TRUE(Shown(Chest(4) + "/Amount"));
      EXPECT_EQ(Wallet().cash, cash + 1000);
      EXPECT_EQ(bus.Count("OnChestSkinWin"), 0);
      EXPECT_FALSE(Shown("Canvas/ChestRoom/ChestBestPanel"));
    } else {
      // rfind with position 0 matches only at the start of the name. The rest is the id:
      // "RareSkin_7" gives "7", and the preference checked below is "Skin|7".
      ASSERT_EQ(best.rfind("RareSkin_", 0), 0u) << best;
      std::string id = best.substr(std::string("RareSkin_").size());
      EXPECT_EQ(bus.Count("OnChestSkinWin"), 1);
      EXPECT_TRUE(Shown("Canvas/ChestRoom/ChestBestPanel"));
      EXPECT_EQ(Find("Canvas/ChestRoom/ChestBestPanel/ChestBestImage")->GetComponent<Platform::Image>()->SpriteName(), best);
      EXPECT_TRUE(engine->Prefs().HasKey("Skin|" + id)) << "the skin is the player's";
      EXPECT_EQ(Wallet().cash, cash);
      ASSERT_TRUE(Tap("Canvas/ChestRoom/ChestBestPanel/CloseButton"));
      EXPECT_FALSE(Shown("Canvas/ChestRoom/ChestBestPanel"));
    }
  }
}
