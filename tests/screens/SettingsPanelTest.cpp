/*
 * Taps through the settings panel by scene path and checks what is shown, what is stored and what
 * the running game uses. The first test replays opening and closing the panel under three sets of
 * publisher answers, each after a fresh start. The second turns sound and vibration off, then
 * restarts, so its final checks depend on what the preferences kept.
 */
#include <gtest/gtest.h>

#include "core/AudioManager.h"
#include "core/SettingsManager.h"
#include "platform/diagnostics/Log.h"
#include "platform/ui/Image.h"
#include "screens/ScreenFixture.h"

using namespace GlamDash;

namespace {

constexpr const char* kOpen = "Canvas/MainMenu/SettingsButton";
constexpr const char* kPanel = "Canvas/SettingsPanel";
constexpr const char* kMoreGames = "Canvas/SettingsPanel/MoreGames";
constexpr const char* kContact = "Canvas/SettingsPanel/Contact";

class SettingsPanelTest : public ScreenFixture {};

}  // namespace

TEST_F(SettingsPanelTest, MoreGamesAndTheContactLineFollowThePublisher) {
  struct Case {
    Platform::Json answers;
    bool moreGames;
    const char* contact;
  };
  // The button has a switch of its own, while the contact line pairs a switch with a value:
  // GetEmailOppo with QQ 12345 gives 客服QQ:12345 and leaves the button hidden.
  for (const Case& c : {Case{Platform::Json::object(), false, ""},
                        Case{{{"moreGames", true}, {"GetEmailVivo", true}, {"Email", "kefu@example.com"}}, true,
                             "反馈邮箱:kefu@example.com"},
                        Case{{{"GetEmailOppo", true}, {"QQ", "12345"}}, false, "客服QQ:12345"}}) {
    SCOPED_TRACE(c.contact);
    StartFresh();
    Answer(c.answers);
    ASSERT_TRUE(Tap(kOpen));
    Wait(0.1f);
    EXPECT_TRUE(Shown(kPanel));
    EXPECT_EQ(Shown(kMoreGames), c.moreGames);
    EXPECT_EQ(TextOf(kContact), c.contact);
    if (c.moreGames) {
      ASSERT_TRUE(Tap(kMoreGames));
      EXPECT_TRUE(Platform::Log::Contains("更多精彩"));
    }
    ASSERT_TRUE(Tap("Canvas/SettingsPanel/CloseButton"));
    EXPECT_FALSE(Shown(kPanel));
  }
}

TEST_F(SettingsPanelTest, TheTogglesAreButtonsThatSwitchAndSaveTheirSetting) {
  StartInGame();
  EXPECT_TRUE(Game().canVibrate) << "the toggles apply the settings at start, panel closed or not";
  ASSERT_TRUE(Tap(kOpen));
  ASSERT_TRUE(Tap("Canvas/SettingsPanel/SoundButton"));
  // A stored 1 means off here: one tap from the starting state writes 1 and shows the off icon.
  EXPECT_EQ(engine->Prefs().GetInt(SettingsManager::kSoundOptionsPref), 1);
  EXPECT_EQ(Find("Canvas/SettingsPanel/SoundButton/Icon")->GetComponent<Platform::Image>()->SpriteName(), "icon_toggle_off");
  ASSERT_TRUE(Tap("Canvas/SettingsPanel/VibrateButton"));
  EXPECT_EQ(engine->Prefs().GetInt(SettingsManager::kVibrationOptionsPref), 1);
  EXPECT_FALSE(Game().canVibrate);
  EXPECT_FALSE(AudioManager::Inst()->BjMusic->IsEnabled());
  // Vibration is checked again after the restart, in the game and on the icon, so saving without
  // loading would fail.
  Restart();
  EXPECT_FALSE(Game().canVibrate);
  EXPECT_EQ(Find("Canvas/SettingsPanel/VibrateButton/Icon")->GetComponent<Platform::Image>()->SpriteName(), "icon_toggle_off");
}
