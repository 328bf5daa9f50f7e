/*
 * Plays the start screen and the in-game display from a chosen saved state and checks the texts,
 * icons, statistics and bus events that follow. Tests start fresh or with preset preferences, act
 * through taps or currency calls on the bus, then read the scene. Flying sprites take time to
 * arrive, so those tests look before and after a wait: the sprite sits under the coin container
 * while it travels and is gone once it lands.
 */
#include <gtest/gtest.h>

#include "core/BusRecorder.h"
#include "core/BusSystem.h"
#include "core/Const.h"
#include "platform/camera/Camera.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "screens/HintPanel.h"
#include "screens/ScreenFixture.h"

using namespace GlamDash;

namespace {

constexpr const char* kStart = "Canvas/MainMenu/StartButton";
constexpr const char* kOffer = "Canvas/MainMenu/ShieldBuyPanel";
constexpr const char* kBuy = "Canvas/MainMenu/ShieldBuyPanel/BuyButton";
constexpr const char* kPrice = "Canvas/MainMenu/ShieldBuyPanel/BuyButton/ShieldCostText";
constexpr const char* kLevel = "Canvas/Hud/LevelText";

class StartScreenTest : public ScreenFixture {
 protected:
  // Reads each icon's own active flag, in order Key_0 to Key_2, so the result does not depend on
  // whether the holder around them is shown.
  std::vector<bool> KeyIcons() {
    std::vector<bool> shown;
    for (int i = 0; i < 3; ++i) shown.push_back(Find("Canvas/Hud/KeysHolder/Key_" + std::to_string(i))->ActiveSelf());
    return shown;
  }
  // Sprites in flight are counted as children of this object, so zero children means nothing is
  // flying.
  Platform::SceneObject& Flying() { return *Find("Canvas/CoinContainer"); }
};

}  // namespace

TEST_F(StartScreenTest, AFreshStartShowsLevelOneAndATapStartsTheRun) {
  StartInGame();
  std::vector<Platform::StatisticsEvent> home = Stats();
  ASSERT_GE(home.size(), 2u);
  EXPECT_EQ(home[0].name, "app_loading_show");
  EXPECT_EQ(home[1].name, "app_home_show");
  EXPECT_TRUE(Opened(AdRequests(), "banner"));
  EXPECT_EQ(TextOf(kLevel), "关卡 1");
  EXPECT_EQ(TextOf("Canvas/Hud/Diamonds/DiamondsText"), "100");
  EXPECT_TRUE(Shown("Canvas/MainMenu"));
  EXPECT_FALSE(Shown(kOffer));
  EXPECT_FALSE(Shown("Canvas/Hud/KeysHolder"));
  EXPECT_FALSE(Shown("Canvas/ChestRoom"));

  BusRecorder bus;
  ASSERT_TRUE(Tap(kStart));
  EXPECT_EQ(bus.Count("OnNewLevelStart"), 1);
  EXPECT_FALSE(Shown("Canvas/MainMenu"));
  EXPECT_TRUE(Shown("Canvas/Hud/KeysHolder"));
  // The start-up events were already taken by the first Stats call, so the tap's own event is the
  // single one left.
  std::vector<Platform::StatisticsEvent> started = Stats();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].name, "self_Start");
  EXPECT_EQ(started[0].attributes.at("level"), "1");
  EXPECT_EQ(started[0].attributes.at("start"), "1");
}

TEST_F(StartScreenTest, TheShieldOfferComesFromTheSeventhLevelAtTheBasePrice) {
  struct Case {
    int savedLevel;
    const char* label;
    bool offered;
  };
  // The saved level counts from zero and the label from one: a saved 5 reads 关卡 6 with no offer,
  // while 6 reads 关卡 7 and brings it.
  for (const Case& c : {Case{0, "关卡 1", false}, Case{5, "关卡 6", false}, Case{6, "关卡 7", true},
                        Case{9, "关卡 10", true}}) {
    SCOPED_TRACE(c.label);
    StartWithSaved({{Const::CURRENTLEVEL_PREF, c.savedLevel}});
    EXPECT_EQ(TextOf(kLevel), c.label);
    EXPECT_EQ(Shown(kOffer), c.offered);
    if (c.offered) {
      EXPECT_EQ(TextOf(kPrice), "30");
    }
  }
}

TEST_F(StartScreenTest, ThreeShieldsCost30Then60Then90AndTheOfferGoes) {
  // A saved 6 is the lowest level with an offer, and 200 covers all three prices: 30 + 60 + 90 =
  // 180, leaving 20.
  StartWithSaved({{Const::CURRENTLEVEL_PREF, 6}, {Const::CURRENTCASH_PREF, 200}});
  BusRecorder bus;
  for (const char* next : {"60", "90"}) {
    ASSERT_TRUE(Tap(kBuy));
    EXPECT_EQ(TextOf(kPrice), next);
    EXPECT_TRUE(Shown(kOffer));
  }
  ASSERT_TRUE(Tap(kBuy));
  EXPECT_FALSE(Shown(kOffer)) << "gone after the third";
  EXPECT_EQ(Wallet().cash, 200 - 180);
  EXPECT_EQ(engine->Prefs().GetInt(Const::CURRENTCASH_PREF), 20);
  EXPECT_EQ(bus.Count("OnGuySpawn"), 3);

  // The next level's start screen offers them again at the base price.
  BusSystem::CallNewLevelLoad();
  EXPECT_TRUE(Shown(kOffer));
  EXPECT_EQ(TextOf(kPrice), "30");
}

TEST_F(StartScreenTest, ABuyWithoutEnoughCashOnlyTellsThePlayer) {
  // The first shield at 30 leaves 20 of the 50, short of the 60 asked for the second.
  StartWithSaved({{Const::CURRENTLEVEL_PREF, 7}, {Const::CURRENTCASH_PREF, 50}});
  ASSERT_TRUE(Tap(kBuy));
  // Created after the paid buy, so the count of zero spawns speaks of the refused one alone.
  BusRecorder bus;
  ASSERT_TRUE(Tap(kBuy));
  EXPECT_EQ(HintPanel::Instance()->text->text, "爱心不足");
  EXPECT_EQ(Wallet().cash, 20);
  EXPECT_EQ(TextOf(kPrice), "60");
  EXPECT_TRUE(Shown(kOffer));
  EXPECT_EQ(Screens().currentShields, 1);
  EXPECT_EQ(bus.Count("OnGuySpawn"), 0);
}

TEST_F(StartScreenTest, KeyIconsFollowTheWalletAtMostThreeShown) {
  StartInGame();
  // Five keys against three icons, with a wait so that the flight is over before the icons are
  // read.
  BusSystem::CallUpdateCurrency(CurrencyType::Key, 5);
  Wait(1);
  ASSERT_TRUE(Tap(kStart));
  EXPECT_EQ(KeyIcons(), (std::vector<bool>{true, true, true}));

  // A key picked up with every icon shown still flies, and changes nothing.
  BusSystem::CallUpdateCurrency(CurrencyType::Key, 1);
  ASSERT_EQ(Flying().GetNode().ChildCount(), 1);
  Wait(0.6f);
  EXPECT_EQ(Flying().GetNode().ChildCount(), 0) << "the sprite is gone once it arrived";
  EXPECT_EQ(KeyIcons(), (std::vector<bool>{true, true, true}));

  // A key spent hides the last icon at once, with nothing flying.
  BusSystem::CallUpdateCurrency(CurrencyType::Key, -1);
  EXPECT_EQ(KeyIcons(), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(Flying().GetNode().ChildCount(), 0);
}

TEST_F(StartScreenTest, ADiamondFliesFromTheHeroineAndPunchesTheCounterCashFliesNothing) {
  StartInGame();
  ASSERT_TRUE(Tap(kStart));
  BusSystem::CallUpdateCurrency(CurrencyType::SC, 50);
  EXPECT_EQ(Flying().GetNode().ChildCount(), 0);
  EXPECT_EQ(TextOf("Canvas/Hud/Cash/CoinsText"), "50");

  BusSystem::CallUpdateCurrency(CurrencyType::HC, 5);
  ASSERT_EQ(Flying().GetNode().ChildCount(), 1);
  Platform::SceneObject& diamond = Flying().GetNode().Child(0)->Object();
  EXPECT_EQ(diamond.GetComponent<Platform::Image>()->sprite, "icon_diamond");
  // The expected starting point is the heroine's world position projected to the screen, because
  // the sprite is placed in screen units. It is compared before the wait, while the sprite has not
  // moved yet.
  Platform::Vec3 heroine = Platform::Camera::MainOf(*engine)->WorldToScreenPoint(Find("Heroine")->GetNode().Position());
  EXPECT_NEAR(diamond.GetNode().Position().x, heroine.x, 1e-3f);
  EXPECT_NEAR(diamond.GetNode().Position().y, heroine.y, 1e-3f);

  Platform::Node& counter = Find("Canvas/Hud/Diamonds/DiamondsText")->GetNode();
  Wait(0.6f);
  EXPECT_TRUE(Platform::Tween::IsTweening(counter)) << "the counter punches as it arrives";
  EXPECT_NE(counter.LocalScale().x, 1);
  // Calling the effect by hand during the first punch shows that the scale goes back to 1 before
  // the new one begins; otherwise repeated punches could build on an already stretched counter.
  Screens().DiamondCollectEffect();  // the next diamond arrives mid-punch
  EXPECT_EQ(counter.LocalScale().x, 1) << "the punch starts over from its rest";
  Wait(0.6f);
  EXPECT_FALSE(Platform::Tween::IsTweening(counter));
  EXPECT_EQ(counter.LocalScale().x, 1);
  // 100 at the start plus 5: the extra effect call adds no diamonds.
  EXPECT_EQ(TextOf("Canvas/Hud/Diamonds/DiamondsText"), "105");
}
