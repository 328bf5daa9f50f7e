/*
 * Stands in for the platform's exit dialog, store and legal pages. An opening request is recorded
 * for TakeRequests, logged and, where a window has set its callbacks, shown through them; the
 * yes/no questions are answered from PublisherAnswers and only logged. Quitting sets a flag that
 * the program has to poll.
 */
#include "backends/desktop/DesktopShellServices.h"

#include <utility>

#include "platform/diagnostics/Log.h"

namespace Platform {

namespace {

// Nobody may be reading (a long session that never asks): keep memory bounded.
constexpr std::size_t kMaxKeptRequests = 10000;

}  // namespace

// Null is replaced by default answers, so answers can be used unchecked.
DesktopShellServices::DesktopShellServices(std::shared_ptr<PublisherAnswers> shared)
    : answers(shared ? std::move(shared) : std::make_shared<PublisherAnswers>()) {}

void DesktopShellServices::Record(std::string op, std::string page) {
  // At 10000 kept requests the oldest 5000 go in one erase, so the cost of moving the rest is paid
  // once per 5000 requests rather than at each one.
  if (requests.size() >= kMaxKeptRequests) requests.erase(requests.begin(), requests.begin() + kMaxKeptRequests / 2);
  requests.push_back({std::move(op), std::move(page)});
}

std::vector<ShellRequest> DesktopShellServices::TakeRequests() {
  std::vector<ShellRequest> taken;
  // The swap hands over the list and leaves the member empty, which starts the next collection.
  taken.swap(requests);
  return taken;
}

void DesktopShellServices::Dialog(const std::string& title, const std::string& text) {
  // A headless run sets no window, so the callback may be empty, and calling an empty
  // std::function throws.
  if (window.showDialog) window.showDialog(title, text);
}

bool DesktopShellServices::HasOwnExitDialog() {
  bool own = answers->Flag("ownExitDialog").value_or(false);
  Log::Info(std::string("publisher: own exit dialog? ") + (own ? "yes" : "no"));
  return own;
}

void DesktopShellServices::OpenExitDialog() {
  Record("exit_dialog");
  Log::Info("publisher: the platform's exit dialog opens");
  Dialog("Exit", "The platform's own exit dialog would show here.");
}

bool DesktopShellServices::WantsMoreGames() {
  bool wanted = answers->Flag("moreGames").value_or(false);
  Log::Info(std::string("publisher: more-games button wanted? ") + (wanted ? "yes" : "no"));
  return wanted;
}

void DesktopShellServices::OpenMoreGames() {
  Record("more_games");
  Log::Info("publisher: the more-games page opens");
  Dialog("More games", "The publisher's more-games page would show here.");
}

void DesktopShellServices::OpenPage(const char* op, const char* answer, const char* title) {
  // An answer that is missing and one that is empty are treated alike: the request is still
  // recorded, with an empty page, and a dialog names the setting to fill in.
  std::string page = answers->Text(answer).value_or("");
  Record(op, page);
  if (page.empty()) {
    Log::Info(std::string("publisher: ") + title + ": no page configured (publisher answer " + answer + ")");
    Dialog(title, std::string("No page is configured. Set \"") + answer + "\" in publisher.json.");
    return;
  }
  Log::Info(std::string("publisher: ") + title + ": open " + page);
  if (window.openPage) window.openPage(page);
}

void DesktopShellServices::OpenUserAgreement() { OpenPage("user_agreement", "userAgreementPage", "User agreement"); }

void DesktopShellServices::OpenPrivacyPolicy() { OpenPage("privacy_policy", "privacyPolicyPage", "Privacy policy"); }

void DesktopShellServices::ShowDebugDialog() {
  Record("debug_dialog");
  Log::Info("publisher: debug dialog");
  // With the replace handler, text that is not valid UTF-8 is shown with substitute characters;
  // the default handler would throw.
  Dialog("Publisher debug",
         "Publisher answers: " + answers->ToJson().dump(-1, ' ', false, Json::error_handler_t::replace));
}

void DesktopShellServices::QuitApplication() {
  Record("quit");
  Log::Info("publisher: quit the application");
  quitRequested = true;
}

}  // namespace Platform
