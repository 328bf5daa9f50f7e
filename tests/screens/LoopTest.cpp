#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "character/CharacterMovement.h"
#include "core/BusRecorder.h"
#include "core/Collectible.h"
#include "core/Const.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider.h"
#include "publisher/SuitBuyPanel.h"
#include "screens/ScreenFixture.h"

using namespace GlamDash;

namespace {

// A player from a fresh installation to the start screen of level 3: taps
// on the screens' buttons and one finger on the track, nothing else.
class LoopTest : public ScreenFixture {
 protected:
  static constexpr float kPixelsPerUnit = 40;

  void Finger(Platform::TouchPhase phase, float x) {
    ASSERT_EQ(Platform::InputSystem::Of(*engine).QueueTouch({0, phase, {x, 400}}), "");
  }

  // Where she should be: on the next pickup of the wanted kind ahead, past
  // a rival in her way when no boy follows to take the water for her.
  float Target(const CharacterMovement& heroine, bool good) {
    float z = heroine.GetNode().Position().z;
    float x = heroine.GetNode().Position().x;
    const Collectible* next = nullptr;
    for (const Collectible* pickup : engine->FindAll<Collectible>()) {
      auto* volume = pickup->Object().GetComponent<Platform::Collider>();
      float pz = pickup->GetNode().Position().z;
      if (volume == nullptr || !volume->IsEnabled() || pickup->isGood != good || pz < z - 0.5f) continue;
      if (next == nullptr || pz < next->GetNode().Position().z) next = pickup;
    }
    float target = next != nullptr ? next->GetNode().Position().x : x;
    if (!heroine.guyCollectList.empty()) return target;
    for (Platform::Collider* volume : engine->FindAll<Platform::Collider>()) {
      if (!volume->Object().CompareTag(Const::ENEMY_TAG) || !volume->IsEnabled()) continue;
      Platform::Vec3 rival = volume->GetNode().Position();
      if (rival.z < z - 1 || rival.z > z + 8 || std::abs(rival.x - target) > 2.5f) continue;
      return rival.x > 0 ? rival.x - 3.5f : rival.x + 3.5f;
    }
    return target;
  }

  // Taps start and runs, dressing well or badly, to the end line; the
  // verdict, then the walk to the judge.
  bool Run(bool good) {
    BusRecorder bus;
    EXPECT_TRUE(Tap("Canvas/MainMenu/StartButton"));
    CharacterMovement& heroine = *engine->FindFirst<CharacterMovement>();
    float finger = 320;
    bool down = false;
    for (int frame = 0; frame < 60 * 60 && bus.Count("OnLevelDone") == 0; ++frame) {
      if (heroine.isPlaying) {
        if (!down) Finger(Platform::TouchPhase::Began, finger);
        down = true;
        float gap = Target(heroine, good) - heroine.GetNode().Position().x;
        finger += std::clamp(gap * kPixelsPerUnit, -12.0f, 12.0f);
        Finger(Platform::TouchPhase::Moved, finger);
      }
      engine->Step(kFrame);
    }
    if (down) Finger(Platform::TouchPhase::Ended, finger);
    EXPECT_EQ(bus.Count("OnLevelDone"), 1) << "the end line was never reached";
    for (const BusRecorder::Raise& raise : bus.raises) {
      if (raise.name == "OnLevelDone") return std::get<bool>(raise.args[0]);
    }
    return false;
  }

  void ExpectSaved(int level) {
    Platform::PreferenceStore& prefs = engine->Prefs();
    EXPECT_EQ(Game().currentLevel, level);
    EXPECT_EQ(prefs.GetInt(Const::CURRENTLEVEL_PREF), level);
    EXPECT_EQ(prefs.GetInt(Const::CURRENTCASH_PREF), Wallet().cash);
    EXPECT_EQ(prefs.GetInt(Const::CURRENTDIAMONDS_PREF), Wallet().diamonds);
    EXPECT_EQ(prefs.GetInt(Const::CURRENTKEYS_PREF), Wallet().keys);
    EXPECT_EQ(TextOf("Canvas/Hud/Cash/CoinsText"), std::to_string(Wallet().cash));
  }

  // The end-of-level statistics of the run just finished.
  void ExpectFinished(const char* level, const char* result) {
    std::vector<Platform::StatisticsEvent> stats = Stats();
    auto started = std::find_if(stats.begin(), stats.end(), [](const auto& e) { return e.name == "self_Start"; });
    auto finished = std::find_if(stats.begin(), stats.end(), [](const auto& e) { return e.name == "self_InGame"; });
    ASSERT_NE(started, stats.end());
    ASSERT_NE(finished, stats.end());
    EXPECT_EQ(started->attributes.at("level"), level);
    EXPECT_EQ(finished->attributes.at("level"), level);
    EXPECT_EQ(finished->attributes.at("result"), result);
  }
};

}  // namespace

TEST_F(LoopTest, AFreshInstallationPlaysThroughToTheStartScreenOfLevelThree) {
  StartInGame();
  std::vector<Platform::StatisticsEvent> home = Stats();
  ASSERT_GE(home.size(), 2u);
  EXPECT_EQ(home[0].name, "app_loading_show");
  EXPECT_EQ(home[1].name, "app_home_show");
  EXPECT_EQ(TextOf("Canvas/Hud/LevelText"), "关卡 1");
  EXPECT_EQ(Wallet().cash, 0);
  EXPECT_EQ(Wallet().diamonds, 100);
  EXPECT_EQ(Wallet().keys, 0);

  // Level 1, won, claimed plainly.
  ASSERT_TRUE(Run(true)) << "a well dressed run wins";
  ASSERT_TRUE(Shown("Canvas/EndScreenWin"));
  ExpectFinished("1", "0");
  int cash = Wallet().cash;
  Wait(1.1f);
  ASSERT_TRUE(Tap("Canvas/EndScreenWin/ContinueButton"));
  EXPECT_EQ(Wallet().cash, cash + 100);
  EXPECT_EQ(TextOf("Canvas/Hud/LevelText"), "关卡 2");
  EXPECT_TRUE(Shown("Canvas/ShopTutorial"));
  ExpectSaved(1);
  int keys = Wallet().keys;
  EXPECT_LE(keys, 2) << "too few keys for the chest room yet";
  EXPECT_FALSE(Shown("Canvas/ChestRoom"));

  // Level 2, lost: the same level comes again, with the plain reward.
  ASSERT_FALSE(Run(false)) << "a badly dressed run loses";
  ASSERT_TRUE(Shown("Canvas/EndScreenLose"));
  ExpectFinished("2", "1");
  cash = Wallet().cash;
  Wait(1.1f);
  ASSERT_TRUE(Tap("Canvas/EndScreenLose/StartButton"));
  EXPECT_EQ(Wallet().cash, cash + 100);
  EXPECT_EQ(TextOf("Canvas/Hud/LevelText"), "关卡 2");
  ExpectSaved(1);

  // Level 2 again, won, claimed three times over by the video.
  ASSERT_TRUE(Run(true));
  ExpectFinished("2", "0");
  cash = Wallet().cash;
  Wait(1.6f);
  ASSERT_TRUE(Tap("Canvas/EndScreenWin/X3"));
  Wait(0.6f);
  EXPECT_EQ(Wallet().cash, cash + 300);
  EXPECT_EQ(TextOf("Canvas/Hud/LevelText"), "关卡 3");
  EXPECT_TRUE(Shown("Canvas/MainMenu"));
  ExpectSaved(2);

  // Level 3's start screen offers the suit once; the player closes it, then
  // looks into the shop and the settings and comes back.
  Wait(0.6f);
  auto* suit = engine->FindFirst<QXTOOL::SuitBuyPanel>(true);
  ASSERT_TRUE(suit->IsShown());
  EXPECT_EQ(engine->Prefs().GetInt("SuitBuyPanel3"), 3);
  Wait(3.6f);  // its close button comes 3.5 s after the panel
  ASSERT_TRUE(Tap("PublisherCanvas/UIManager/SuitBuyPanel/Box/CloseBtn"));
  EXPECT_FALSE(suit->IsShown());
  ASSERT_TRUE(Tap("Canvas/MainMenu/ShopButton"));
  EXPECT_TRUE(Shown("Canvas/Shop"));
  EXPECT_FALSE(Shown("Canvas/MainMenu"));
  ASSERT_TRUE(Tap("Canvas/Shop/Header/CloseButton"));
  EXPECT_TRUE(Shown("Canvas/MainMenu"));
  ASSERT_TRUE(Tap("Canvas/MainMenu/SettingsButton"));
  ASSERT_TRUE(Tap("Canvas/SettingsPanel/CloseButton"));
  EXPECT_TRUE(Shown("Canvas/MainMenu"));
  EXPECT_EQ(TextOf("Canvas/Hud/LevelText"), "关卡 3");
  ExpectSaved(2);
}
