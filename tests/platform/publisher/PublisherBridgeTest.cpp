/*
 * Checks which answers a desktop bridge gives to publisher questions: built-in defaults,
 * overridden by publisher.json in the engine's data folder, overridden in turn by
 * GLAMDASH_PUBLISHER_ environment variables. The fixture creates its engine only on request, so a
 * test writes its file and variables first and asks for the bridge afterwards. Two tests work
 * below that path: one applies JSON straight to the answers object, the other lets two engines
 * share one such object.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "backends/desktop/DesktopPublisherBridge.h"
#include "backends/desktop/PublisherAnswers.h"
#include "platform/publisher/PublisherBridge.h"
#include "support/TempDir.h"

using namespace Platform;

namespace {

struct PublisherBridgeTest : ::testing::Test {
  void SetUp() override {
    Log::SetEchoToStderr(false);
    // Taking the lines also empties the log, so nothing an earlier test logged is counted here.
    Log::TakeLines();
  }
  void TearDown() override {
    // Environment variables belong to the whole process, so one left set would change the answers
    // in later tests. A test that sets another variable needs its unsetenv here too.
    unsetenv("GLAMDASH_PUBLISHER_IsOppo");
    unsetenv("GLAMDASH_PUBLISHER_IsDebug");
    unsetenv("GLAMDASH_PUBLISHER_vlogo");
    Log::SetEchoToStderr(true);
  }
  void WriteSettings(const std::string& text) { std::ofstream(data.Path() / "publisher.json") << text; }
  PublisherBridge& BridgeOfNewEngine() {
    engine = std::make_unique<Engine>(EngineOptions{data.Path(), 0, false, {}});
    // Emptied before Of is called, so that whatever asking for the bridge logs is still there for
    // the test to check.
    Log::TakeLines();  // the engine's own start
    return PublisherBridge::Of(*engine);
  }

  // Declared before the engine and so destroyed after it: the folder outlasts the engine that was
  // given its path.
  TempDir data;
  std::unique_ptr<Engine> engine;
};

}  // namespace

TEST_F(PublisherBridgeTest, TheDesktopAnswersAsTheEditor) {
  PublisherBridge& bridge = BridgeOfNewEngine();
  EXPECT_FALSE(bridge.CallBoolMethod("IsDebug"));
  EXPECT_TRUE(bridge.CallBoolMethod("IsOppo"));
  EXPECT_FALSE(bridge.CallBoolMethod("IsPengCe"));
  EXPECT_FALSE(bridge.CallBoolMethod("GetEmailVivo"));
  EXPECT_FALSE(bridge.CallBoolMethod("GetEmailOppo"));
  EXPECT_EQ(bridge.GetConfigValue("Email"), "");
  EXPECT_EQ(bridge.GetConfigValue("QQ"), "");
  EXPECT_EQ(bridge.GetCustomSwitch("vlogo"), "0");
  EXPECT_TRUE(Log::TakeLines().empty());
}

TEST_F(PublisherBridgeTest, UnknownQuestionsAnswerNothingAndAreLogged) {
  PublisherBridge& bridge = BridgeOfNewEngine();
  EXPECT_FALSE(bridge.CallBoolMethod("IsHuawei"));
  EXPECT_FALSE(bridge.CallBoolMethod("Email")) << "a configuration value is no method";
  EXPECT_EQ(bridge.GetConfigValue("vlogo"), std::nullopt) << "a switch is no configuration value";
  EXPECT_EQ(bridge.GetCustomSwitch("Email"), std::nullopt);
  // One line for each of the four questions above. Any further line logged since the engine
  // started would fail this too.
  EXPECT_EQ(Log::TakeLines().size(), 4u);
}

TEST_F(PublisherBridgeTest, TheSettingsFileAndTheEnvironmentOverrideTheDesktop) {
  // Entries in the file stand or fall one by one: the wrongly typed IsPengCe is dropped, while
  // IsOppo and QQ beside it still take effect.
  WriteSettings(R"({"IsOppo": false, "IsDebug": true, "QQ": "12345", "vlogo": null, "IsPengCe": "yes"})");
  setenv("GLAMDASH_PUBLISHER_IsDebug", "0", 1);
  setenv("GLAMDASH_PUBLISHER_IsOppo", "maybe", 1);
  PublisherBridge& bridge = BridgeOfNewEngine();
  EXPECT_FALSE(bridge.CallBoolMethod("IsOppo")) << "from the file; the bad variable is ignored";
  EXPECT_FALSE(bridge.CallBoolMethod("IsDebug")) << "the environment wins over the file";
  EXPECT_FALSE(bridge.CallBoolMethod("IsPengCe")) << "a bad entry keeps the desktop answer";
  EXPECT_EQ(bridge.GetConfigValue("QQ"), "12345");
  // A null in the file takes the answer away, so a known switch reads as nullopt, just as an
  // unknown one does.
  EXPECT_EQ(bridge.GetCustomSwitch("vlogo"), std::nullopt);
  EXPECT_TRUE(Log::Contains("\"IsPengCe\" must be a boolean"));
  EXPECT_TRUE(Log::Contains("GLAMDASH_PUBLISHER_IsOppo"));
}

TEST_F(PublisherBridgeTest, AnUnreadableSettingsFileKeepsTheDesktopAnswers) {
  WriteSettings("{not json");
  EXPECT_TRUE(BridgeOfNewEngine().CallBoolMethod("IsOppo"));
  EXPECT_TRUE(Log::Contains("publisher.json is not a JSON object"));
}

TEST_F(PublisherBridgeTest, ARefusedChangeChangesNothing) {
  // Unlike the settings file, Apply is all or nothing. The object cases pair a valid "IsOppo":
  // false with one bad entry, so a flag that is still true proves the good half was not applied
  // either.
  PublisherAnswers answers;
  struct Case {
    const char* json;
    const char* complaint;
  };
  const Case cases[] = {
      {R"({"IsOppo": false, "IsDebug": "yes"})", "\"IsDebug\" must be a boolean"},
      {R"({"IsOppo": false, "Email": 3})", "\"Email\" must be a string"},
      {R"({"IsOppo": false, "QQ": null})", "\"QQ\" must be a string"},
      {R"({"IsOppo": false, "Wechat": "x"})", "unknown publisher answer \"Wechat\""},
      {R"([1])", "must be an object"},
  };
  for (const Case& c : cases) {
    std::string error = answers.Apply(Json::parse(c.json));
    EXPECT_NE(error.find(c.complaint), std::string::npos) << error;
    EXPECT_EQ(answers.Flag("IsOppo"), true) << c.json;
  }
  // An empty string means the change was accepted. Null is allowed for vlogo, though the same null
  // was refused for QQ above.
  EXPECT_EQ(answers.Apply(Json::parse(R"({"vlogo": null, "moreGames": true})")), "");
  EXPECT_EQ(answers.Text("vlogo"), std::nullopt);
  EXPECT_EQ(answers.Flag("moreGames"), true);
}

TEST_F(PublisherBridgeTest, SharedAnswersHoldAcrossEngines) {
  auto answers = std::make_shared<PublisherAnswers>();
  for (int start = 0; start < 2; ++start) {
    Engine each;
    PublisherBridge::Install(each, std::make_unique<DesktopPublisherBridge>(answers));
    PublisherBridge& bridge = PublisherBridge::Of(each);
    // Only the first round changes the answers. The first engine must see the change through a
    // bridge it already has, and the second through a new one, so the bridge has to read the
    // shared object on each call.
    if (start == 0) {
      EXPECT_TRUE(bridge.CallBoolMethod("IsOppo"));
      ASSERT_EQ(answers->Apply(Json::parse(R"({"IsOppo": false, "vlogo": "1"})")), "");
    }
    EXPECT_FALSE(bridge.CallBoolMethod("IsOppo")) << "start " << start;
    EXPECT_EQ(bridge.GetCustomSwitch("vlogo"), "1");
  }
}
