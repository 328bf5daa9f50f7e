/*
 * Plays the game with bots and through its command line, and checks the level results, the
 * recordings and the printed reports. The runner tests share one order: fill the options,
 * construct, Start, one PlayLevel for each level, then Finish, where an empty string from Start or
 * Finish means success. The command tests hand RunToolCommand its arguments and two string
 * streams, then read the exit code and the text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/AutoplayCommand.h"
#include "app/AutoplayRunner.h"
#include "app/EconomyReport.h"
#include "app/ReplayPlayer.h"
#include "core/BusSystem.h"
#include "platform/diagnostics/Log.h"
#include "support/TempDir.h"

namespace {

using GlamDash::AutoplayOptions;
using GlamDash::AutoplayPolicy;
using GlamDash::AutoplayRunner;
using GlamDash::LevelResult;

// The echo is switched by static calls and so outlives a test; gtest runs TearDown even after a
// fatal assertion, which brings the echo back for the next test.
class QuietLog : public ::testing::Test {
 protected:
  void SetUp() override { Platform::Log::SetEchoToStderr(false); }
  void TearDown() override { Platform::Log::SetEchoToStderr(true); }
};

using AutoplaySoak = QuietLog;

// The CI-sized soak: fifty levels in a row through the level loop and its
// screens, every one ending once at its end line. Nobody steers, so she loses
// and the first level comes back each time, and frames of 1/10 s keep it
// short: the loop, not the steering, is what it soaks.
TEST_F(AutoplaySoak, FiftyLevelsEachEndOnceAndPay) {
  AutoplayOptions options;
  options.levels = 50;
  options.policy = AutoplayPolicy::Idle;
  options.seed = 11;
  options.frameTime = 1.0f / 10;
  AutoplayRunner runner(options);
  ASSERT_EQ(runner.Start(), "");
  for (int i = 0; i < options.levels; ++i) {
    LevelResult result = runner.PlayLevel();
    // Fatal, while the two checks below only record a failure: after a level that timed out no
    // further ones are played.
    ASSERT_NE(result.outcome, LevelResult::Outcome::Timeout) << "level " << result.number << " " << result.level;
    EXPECT_EQ(result.endLines, 1) << result.level;
    EXPECT_GE(result.cash, 100) << result.level << ": the claim alone pays 100";
  }
  EXPECT_EQ(runner.Finish(), "");
}

using AutoplayScreensByPolicy = QuietLog;

// With keys and cash in the wallet from the start, the good player buys good
// pieces on the first start screen, takes the video claim, and on the next
// start screen opens the chest room's chests beyond the three it asks for;
// the bad one buys nothing, claims plainly and opens only those three.
TEST_F(AutoplayScreensByPolicy, TheGoodPlayerTakesTheRewardsAndShopsTheBadOneDoesNot) {
  for (AutoplayPolicy policy : {AutoplayPolicy::Good, AutoplayPolicy::Bad}) {
    SCOPED_TRACE(GlamDash::PolicyName(policy));
    AutoplayOptions options;
    options.policy = policy;
    options.seed = 5;
    options.frameTime = 1.0f / 30;
    AutoplayRunner runner(options);
    ASSERT_EQ(runner.Start(), "");
    // Paid in after Start, when the game is running to receive it, and before the first PlayLevel,
    // on whose start screen the good player shops.
    GlamDash::BusSystem::CallUpdateCurrency(GlamDash::CurrencyType::SC, 1000);
    GlamDash::BusSystem::CallUpdateCurrency(GlamDash::CurrencyType::Key, 3);
    LevelResult first = runner.PlayLevel();
    LevelResult second = runner.PlayLevel();
    EXPECT_EQ(first.chests, 0) << "the room opens only after a claim";
    if (policy == AutoplayPolicy::Good) {
      // Fatal, so a lost level is reported as that and not as failed claims. It leaves the whole
      // test, so the bad policy is then not played either.
      ASSERT_EQ(first.outcome, LevelResult::Outcome::Won);
      EXPECT_GE(first.bought, 2) << "1000 cash buys several good pieces";
      EXPECT_TRUE(first.multiplied);
      // Three times the 100 that the soak expects of a plain claim.
      EXPECT_GE(first.cash, 300) << "the video claim pays three times";
      EXPECT_GT(second.chests, 3) << "spare keys and the more-keys video open more";
    } else {
      EXPECT_EQ(first.bought + second.bought, 0);
      EXPECT_FALSE(first.multiplied || second.multiplied);
      // The three keys paid in above open exactly three chests, so a fourth would mean that the
      // bad player went after more.
      EXPECT_EQ(second.chests, 3);
    }
    EXPECT_EQ(runner.Finish(), "");
  }
}

using AutoplayReplay = QuietLog;

TEST_F(AutoplayReplay, ARecordedRunReplaysToTheSameEventsAndProgressAndATamperedOneDoesNot) {
  TempDir folder;
  std::filesystem::path file = folder.Path() / "run.replay";
  {
    // The block ends this runner's life, and with it the recording game, before the recording is
    // read and replayed below.
    AutoplayOptions options;
    options.policy = AutoplayPolicy::Random;  // plenty of touches
    options.seed = 4;
    options.recordTo = file;
    AutoplayRunner runner(options);
    ASSERT_EQ(runner.Start(), "");
    runner.PlayLevel();
    ASSERT_EQ(runner.Finish(), "");
  }
  GlamDash::ReplayRecorder::Recording recording;
  ASSERT_EQ(GlamDash::ReplayRecorder::Read(file, recording), "");
  // Fatal, because the next check looks inside this entry.
  ASSERT_TRUE(recording.expect.contains("prefs"));
  EXPECT_TRUE(recording.expect["prefs"].contains("CurrentCash"));
  EXPECT_EQ(GlamDash::ReplayRecording(recording), "");

  // Without the steering the run is another, and the replay says so.
  std::erase_if(recording.requests, [](const Platform::Json& r) { return r["cmd"] == "touch"; });
  // Only the requests were cut. The expectations are still those of the steered run, so the replay
  // has to report a mismatch instead of returning the empty string.
  EXPECT_NE(GlamDash::ReplayRecording(recording).find("expect"), std::string::npos);
}

// The rows cover a missing or zero count, an unknown policy, a seed that is no number, one record
// file for several seeds, options that do not go together, values out of range and a replay
// without its file.
TEST(AutoplayCommandLine, BadArgumentsExitWithTwoAndSayWhy) {
  const std::vector<std::vector<std::string_view>> lines = {
      {"--autoplay"},
      {"--autoplay", "0"},
      {"--autoplay", "3", "--policy", "lazy"},
      {"--autoplay", "3", "--seed", "x"},
      {"--autoplay", "2", "--seeds", "2", "--record", "a.replay"},
      {"--autoplay", "1", "--check-levels"},
      {"--autoplay", "1", "--frames", "5"},
      {"--autoplay", "1", "--frame-time", "1"},
      {"--autoplay", "1", "--rss-every", "0"},
      {"--replay"},
  };
  for (const auto& args : lines) {
    std::ostringstream out, err;
    // An empty optional means that the arguments ask for no tool and the program should go on; a
    // value is the exit code.
    std::optional<int> code = GlamDash::RunToolCommand(args, out, err);
    // Must be fatal, since dereferencing an empty optional below would be undefined.
    ASSERT_TRUE(code.has_value()) << args[0];
    EXPECT_EQ(*code, 2) << err.str();
    EXPECT_NE(err.str().find("glamdash: "), std::string::npos) << err.str();
  }
  std::ostringstream out, err;
  EXPECT_FALSE(GlamDash::RunToolCommand({"--frames", "10"}, out, err).has_value()) << "other modes go on";
}

TEST(AutoplayCommandLine, PrintsALinePerLevelAndASummary) {
  std::ostringstream out, err;
  std::optional<int> code = GlamDash::RunToolCommand({"--autoplay", "2", "--seed", "3"}, out, err);
  // Comparing the optional itself with 0 also fails when it is empty, so no separate check is
  // needed.
  ASSERT_EQ(code, 0) << err.str();
  std::string text = out.str();
  EXPECT_NE(text.find("level    1  Level_City_01"), std::string::npos) << text;
  // A lost level comes back, so seeing the second level here takes a win in the first. No policy
  // was passed, and the summary below therefore also shows that the default is the good one.
  EXPECT_NE(text.find("level    2  Level_Disco_01"), std::string::npos) << text;
  EXPECT_NE(text.find("autoplay: 2 levels, policy good, seed 3: 2 won"), std::string::npos) << text;
}

// With no cash at the start and (100 + 200) / 2 = 150 a level, 300 is reached after 2 levels,
// while 3 levels bring only 450 of the 1000. The 100 diamonds held at the start already cover the
// price of 50, hence 0 levels.
TEST(EconomyReport, CountsTheLevelsBeforeEachPriceIsHeld) {
  GlamDash::EconomyReport report;
  report.SetStart(0, 100, 0);
  for (int seed = 0; seed < 2; ++seed) {
    for (int i = 0; i < 3; ++i) {
      LevelResult level;
      level.cash = seed == 0 ? 100 : 200;  // 150 a level on average
      level.diamonds = 5;
      report.Add(i, level);
    }
  }
  report.SetPrices({{"Shop/A", GlamDash::CurrencyType::SC, 300},
                    {"Shop/B", GlamDash::CurrencyType::SC, 300},
                    {"Shop/C", GlamDash::CurrencyType::SC, 1000},
                    {"Shop/D", GlamDash::CurrencyType::HC, 50}});
  std::ostringstream out;
  report.Print(out, 2);
  std::string text = out.str();
  // Items of the same currency and price share one line, which names the first of them as its
  // example.
  EXPECT_NE(text.find("300 cash      (2 items, e.g. Shop/A): 2 levels"), std::string::npos) << text;
  EXPECT_NE(text.find("1000 cash      (1 item, e.g. Shop/C): not within 3 levels"), std::string::npos) << text;
  EXPECT_NE(text.find("50 diamonds  (1 item, e.g. Shop/D): 0 levels"), std::string::npos) << text;
}

// The QA client replays a bot recording through the automation interface.
TEST(PythonClient, ReplaysABotRecording) {
  TempDir folder;
  std::filesystem::path file = folder.Path() / "bot.replay";
  std::ostringstream out, err;
  Platform::Log::SetEchoToStderr(false);
  ASSERT_EQ(GlamDash::RunToolCommand({"--autoplay", "1", "--seed", "9", "--record", file.string()}, out, err), 0)
      << err.str();
  // The script is looked up from the content folder's parent, so the test does not depend on the
  // directory it is run from.
  std::filesystem::path tool = std::filesystem::path(GLAMDASH_CONTENT_DIR).parent_path() / "tools" / "replay.py";
  std::string command = "python3 " + tool.string() + " --binary " + GLAMDASH_BINARY + " " + file.string() + " > " +
                        (folder.Path() / "out.txt").string() + " 2>&1";
  // Only a status comes back from the shell. The script's output and errors were sent to a file in
  // the temporary folder, which is read next for the match text and the failure message.
  int status = std::system(command.c_str());
  std::ifstream said(folder.Path() / "out.txt");
  std::stringstream text;
  text << said.rdbuf();
  EXPECT_EQ(status, 0) << text.str();
  EXPECT_NE(text.str().find("replay matches"), std::string::npos) << text.str();
}

}  // namespace
