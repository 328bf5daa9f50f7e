/*
 * Plays one script in two sessions on the same data folder. The first opens the exit panel with
 * the back key, checks the paused game, the ad request and the privacy call, then enters a level,
 * which ends the game. The second reads the level back from the saved preferences.
 */
#include <gtest/gtest.h>

#include "automation/AutomationSession.h"

namespace {

Json Key(const char* action) { return {{"cmd", "key"}, {"key", "Back"}, {"action", action}}; }

}  // namespace

// The back key, the debug level field and the game's own quit, as a script
// plays them: the reply comes first, then the game ends in order.
TEST(PublisherShellProtocol, TheDebugLevelFieldStoresTheLevelAndQuitsAfterItsReply) {
  TempFolder folder;
  // The block ends the first session, and with it the first process, before another opens the same
  // data folder.
  std::filesystem::path data = folder.Path() / "data";
  {
    AutomationSession session(data, {"--seed", "3"});
    session.Result({{"cmd", "platform"}, {"answers", {{"IsDebug", true}}}});
    session.Result({{"cmd", "restart"}});
    WaitForGameScene(session);
    session.Result(Key("press"));
    session.Result(Key("release"));
    session.Result({{"cmd", "step"}, {"frames", 2}});
    Json panel = {{"component", "QXTOOL.ExitPanel"}};
    EXPECT_EQ(session.Result({{"cmd", "get"}, {"target", panel}, {"field", "IsShown"}}), true);
    EXPECT_EQ(session.Result({{"cmd", "get"}, {"target", {{"static", "Scene"}}}, {"field", "timeScale"}}), 0.0);
    Json ads = session.Result({{"cmd", "ad_state"}});
    // Requests for other positions add 0, so exactly one exit ad must have been asked for, however
    // many others there were.
    int exits = 0;
    for (const Json& request : ads["requests"]) exits += request["position"] == "exit_game" ? 1 : 0;
    EXPECT_EQ(exits, 1);
    session.Result({{"cmd", "call"},
                    {"target", {{"component", "QXTOOL.UIManager"}}},
                    {"op", "ButPrivacyPolicy"},
                    {"args", Json::array()}});
    Json shell = session.Result({{"cmd", "shell_state"}});
    EXPECT_EQ(shell, (Json{{{"op", "privacy_policy"}, {"page", ""}}})) << "no page is configured";
    Json field = {{"path", "PublisherCanvas/UIManager/ExitPanel/Box/InputLevel"}};
    EXPECT_TRUE(session.Result({{"cmd", "input"}, {"target", field}, {"text", "5"}}).is_null());
    // No quit command is sent here, because the text entry has already made the game quit.
    EXPECT_EQ(session.EndInput(), 0);
    EXPECT_NE(session.Stderr().find("publisher: quit the application"), std::string::npos);
  }
  AutomationSession again(data, {"--seed", "3"});
  Json stored = again.Result({{"cmd", "prefs"}, {"op", "get"}, {"key", "CurrentLevel"}});
  // The field was given 5 and the stored value is 4, one less than the number typed.
  EXPECT_EQ(stored["value"], 4);
  EXPECT_EQ(again.Quit(), 0);
}
