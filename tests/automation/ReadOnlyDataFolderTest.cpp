/*
 * Saves a coin count in a normal session, repeats the visit with the data folder read-only, and
 * reads the count once more afterwards. The middle part runs in a child process, so its test
 * failures have to travel back as a string.
 */
#include <gtest/gtest.h>

#include "app/GameApp.h"
#include "automation/AutomationSession.h"
#include "support/ReadOnlyMount.h"

namespace {

// Returns the whole result, so a comparison covers the stored type as well as the value.
Json Pref(AutomationSession& session, const std::string& key) {
  return session.Result({{"cmd", "prefs"}, {"op", "get"}, {"key", key}});
}

// The whole game on a data folder it may only read: the saved progress, the
// hint, and play that goes on.
TEST(ReadOnlyDataFolder, TheGameReadsItsProgressTellsThePlayerAndPlaysOn) {
  TempFolder folder;
  const std::filesystem::path data = folder.Path() / "data";
  const Json coins = {{"type", "int"}, {"value", 7}};
  {
    AutomationSession session(data);
    session.Result({{"cmd", "prefs"}, {"op", "set"}, {"key", "Coins"}, {"type", "int"}, {"value", 7}});
    // Fatal, because the later checks all depend on this value having been saved.
    ASSERT_EQ(session.Quit(), 0);
  }
  // Three outcomes: no value means the read-only folder could not be set up and the test is
  // skipped, an empty string means the checks passed, and other text means some failed.
  const std::optional<std::string> failures = RunWithReadOnlyFolder(data, [&] {
    AutomationSession session(data);
    EXPECT_EQ(Pref(session, "Coins"), coins);
    EXPECT_EQ(session.Result({{"cmd", "get"},
                              {"target", {{"path", "(singleton)HintPanel/Cansas/Image/Text"}, {"component", "Text"}}},
                              {"field", "text"}}),
              GlamDash::kCannotSaveHint);
    // The refused write uses 8 where 7 is stored, so the last read would show it if it had got
    // through.
    EXPECT_EQ(session.ErrorCode({{"cmd", "prefs"}, {"op", "set"}, {"key", "Coins"}, {"type", "int"}, {"value", 8}}),
              "failed");
    WaitForGameScene(session);
    EXPECT_EQ(session.Quit(), 0);
    EXPECT_NE(session.Stderr().find("the data folder " + data.string() + " is read-only"), std::string::npos)
        << session.Stderr();
    // The child's own record of failures; they were printed as they happened.
    return ::testing::Test::HasFailure() ? std::string("see the failures above") : std::string();
  });
  if (!failures) GTEST_SKIP() << "no private mount namespace on this machine";
  EXPECT_EQ(*failures, "");
  AutomationSession after(data);
  EXPECT_EQ(Pref(after, "Coins"), coins) << "the saved progress is untouched";
  EXPECT_EQ(after.Quit(), 0);
}

}  // namespace
