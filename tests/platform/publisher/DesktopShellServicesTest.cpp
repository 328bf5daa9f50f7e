#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/diagnostics/Log.h"
#include "backends/desktop/DesktopShellServices.h"
#include "backends/desktop/PublisherAnswers.h"

using namespace Platform;

namespace {

struct DesktopShellServicesTest : ::testing::Test {
  void SetUp() override {
    Log::SetEchoToStderr(false);
    // Drops lines left by earlier tests, so that a later search of the log finds this test's own.
    Log::TakeLines();
    services.SetWindow(
        {[this](const std::string& page) { pages.push_back(page); },
         [this](const std::string& title, const std::string& text) { dialogs.push_back(title + ": " + text); }});
  }
  void TearDown() override { Log::SetEchoToStderr(true); }

  // Declared before the services, which are built from it. Sharing the object lets a test change
  // answers after the services exist.
  std::shared_ptr<PublisherAnswers> answers = std::make_shared<PublisherAnswers>();
  DesktopShellServices services{answers};
  std::vector<std::string> pages;
  std::vector<std::string> dialogs;
};

}  // namespace

TEST_F(DesktopShellServicesTest, NoOwnExitDialogNorMoreGamesUntilTheAnswersSaySo) {
  EXPECT_FALSE(services.HasOwnExitDialog());
  EXPECT_FALSE(services.WantsMoreGames());
  // An empty string from Apply means the answers were accepted.
  ASSERT_EQ(answers->Apply(Json{{"ownExitDialog", true}, {"moreGames", true}}), "");
  EXPECT_TRUE(services.HasOwnExitDialog()) << "asked again at every call";
  EXPECT_TRUE(services.WantsMoreGames());
}

TEST_F(DesktopShellServicesTest, APageOpensWhereConfiguredElseADialogSaysNoneIs) {
  ASSERT_EQ(answers->Apply(Json{{"privacyPolicyPage", "https://example.com/privacy"}}), "");
  services.OpenPrivacyPolicy();
  // No page is set for this one, so a dialog names the missing key, and the request is still
  // recorded, with an empty page.
  services.OpenUserAgreement();
  EXPECT_EQ(pages, (std::vector<std::string>{"https://example.com/privacy"}));
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_NE(dialogs[0].find("No page is configured"), std::string::npos);
  EXPECT_NE(dialogs[0].find("userAgreementPage"), std::string::npos);
  std::vector<ShellRequest> taken = services.TakeRequests();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].op, "privacy_policy");
  EXPECT_EQ(taken[0].page, "https://example.com/privacy");
  EXPECT_EQ(taken[1].op, "user_agreement");
  EXPECT_EQ(taken[1].page, "");
  EXPECT_TRUE(services.TakeRequests().empty()) << "each request is taken once";
}

TEST_F(DesktopShellServicesTest, EveryRequestIsRecordedAndQuitIsOnlyNoted) {
  services.OpenExitDialog();
  services.OpenMoreGames();
  services.ShowDebugDialog();
  EXPECT_FALSE(services.QuitRequested());
  // Quitting sets a flag and records the request; the process runs on, which is what lets the test
  // look at the result.
  services.QuitApplication();
  EXPECT_TRUE(services.QuitRequested());
  std::vector<std::string> ops;
  for (const ShellRequest& request : services.TakeRequests()) ops.push_back(request.op);
  EXPECT_EQ(ops, (std::vector<std::string>{"exit_dialog", "more_games", "debug_dialog", "quit"}));
  // Four requests but three dialogs, as quitting shows none.
  EXPECT_EQ(dialogs.size(), 3u) << "the window shows the exit, more-games and debug dialogs";
  EXPECT_TRUE(Log::Contains("publisher: quit the application"));
}

TEST_F(DesktopShellServicesTest, HeadlessItOnlyRecords) {
  // SetWindow is not called on this instance, so there is nowhere to show anything. The fixture's
  // lists staying empty shows that nothing strays to the other instance's window, though both
  // share the same answers.
  DesktopShellServices headless(answers);
  headless.OpenUserAgreement();
  headless.ShowDebugDialog();
  EXPECT_EQ(headless.TakeRequests().size(), 2u);
  EXPECT_TRUE(pages.empty());
  EXPECT_TRUE(dialogs.empty());
}
