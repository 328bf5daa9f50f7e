/*
 * Runs the program without a session, from command line to exit, and checks its exit code, stdout
 * and stderr. RunProgram gives it no input, collects the output first and then waits, and reads
 * the stderr file only after the child has ended.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "automation/AutomationSession.h"

namespace {

struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

Outcome RunProgram(const std::vector<std::string>& args, const std::filesystem::path& folder) {
  std::filesystem::path errFile = folder / "stderr.txt";
  // GameProcess opens this file for appending, so without the removal a second run in the same
  // folder would also return the first run's messages.
  std::filesystem::remove(errFile);
  GameProcess process(args, errFile);
  process.CloseInput();
  Outcome outcome;
  outcome.out = process.ReadRest();
  outcome.exitCode = process.Wait();
  std::ifstream file(errFile);
  std::stringstream text;
  text << file.rdbuf();
  outcome.err = text.str();
  return outcome;
}

TEST(GlamdashProgram, PlayModePrintsScenesAndEventsAsTheyHappen) {
  TempFolder folder;
  Outcome played = RunProgram({"--frames", "120", "--seed", "3", "--data-dir", (folder.Path() / "data").string()},
                              folder.Path());
  ASSERT_EQ(played.exitCode, 0) << played.err;
  // Only the first line has its frame number fixed; the other two searches start at the bracket
  // and match at whatever frame.
  std::size_t loading = played.out.find("[frame 0] scene Loading\n");
  std::size_t game = played.out.find("] scene Game\n");
  std::size_t levelLoad = played.out.find("] event OnNewLevelLoad []\n");
  // A missing text gives npos, the largest value, so the order checks alone would accept a missing
  // last line.
  EXPECT_NE(loading, std::string::npos) << played.out;
  EXPECT_NE(game, std::string::npos) << played.out;
  EXPECT_NE(levelLoad, std::string::npos) << played.out;
  EXPECT_LT(loading, game);
  EXPECT_LT(game, levelLoad);
}

TEST(GlamdashProgram, BadCommandLinesExitWithTwoAndSayWhy) {
  TempFolder folder;
  const std::vector<std::vector<std::string>> lines = {
      {"--bogus"},
      {"--seed"},
      {"--seed", "twelve"},
      {"--seed", "-1"},
      {"--frames", "-5"},
      {"--automation", "--frames", "10"},
      {"--data-dir", ""},
  };
  for (const auto& args : lines) {
    Outcome refused = RunProgram(args, folder.Path());
    EXPECT_EQ(refused.exitCode, 2) << args.front();
    EXPECT_EQ(refused.out, "") << args.front();
    EXPECT_NE(refused.err.find("glamdash: "), std::string::npos) << refused.err;
  }
}

}  // namespace
