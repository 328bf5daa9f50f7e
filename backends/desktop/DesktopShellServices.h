#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backends/desktop/PublisherAnswers.h"
#include "platform/publisher/ShellServices.h"

namespace Platform {

// One thing the game asked of the shell services, as QA sees it.
struct ShellRequest {
  // exit_dialog, more_games, user_agreement, privacy_policy, debug_dialog or quit
  std::string op;
  // The page opened, empty when none is configured.
  std::string page;
};

// The shell services on a desktop. Whether the platform has its own exit
// dialog and whether a more-games button is wanted are the publisher
// answers ownExitDialog and moreGames (no and no unless QA says otherwise);
// the pages are the answers userAgreementPage and privacyPolicyPage.
// Every request is logged and kept until taken. A window, when there is
// one, shows them: it opens the page given, or a dialog saying none is
// configured, and shows the debug dialog. Quitting is only noted: the
// program ends the run when it sees it.
class DesktopShellServices : public ShellServices {
 public:
  struct Window {
    std::function<void(const std::string& page)> openPage;
    std::function<void(const std::string& title, const std::string& text)> showDialog;
  };

  explicit DesktopShellServices(std::shared_ptr<PublisherAnswers> answers);

  bool HasOwnExitDialog() override;
  void OpenExitDialog() override;
  bool WantsMoreGames() override;
  void OpenMoreGames() override;
  void OpenUserAgreement() override;
  void OpenPrivacyPolicy() override;
  void ShowDebugDialog() override;
  void QuitApplication() override;
  bool ShowsAdPlaceholders() const override { return true; }

  // Set by a windowed backend; headless runs only record.
  void SetWindow(Window shown) { window = std::move(shown); }
  bool QuitRequested() const { return quitRequested; }
  // Requests since the previous call, oldest first.
  std::vector<ShellRequest> TakeRequests();

 private:
  void Record(std::string op, std::string page = {});
  void OpenPage(const char* op, const char* answer, const char* title);
  void Dialog(const std::string& title, const std::string& text);

  std::shared_ptr<PublisherAnswers> answers;
  Window window;
  std::vector<ShellRequest> requests;
  bool quitRequested = false;
};

}  // namespace Platform
