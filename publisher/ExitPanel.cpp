/*
 * Turns the exit dialog's buttons and its level field into actions. Continuing and closing both go
 * through LeaveQuit, which clears the shell's quit flag and hides the panel; exiting quits the
 * application and leaves the flag as it is. A level typed into the field takes its own path: it is
 * parsed, stored in the preferences, saved, and then the application quits.
 */
#include "publisher/ExitPanel.h"

#include <cctype>
#include <charconv>

#include "core/Const.h"
#include "platform/diagnostics/Log.h"
#include "platform/publisher/ShellServices.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextInput.h"
#include "publisher/UIManager.h"

namespace QXTOOL {

void ExitPanel::Reflect(Platform::ClassBuilder<ExitPanel>& c) {
  c.Inherit<UIBase>()
      .Field("ButExit", &ExitPanel::ButExit)
      .Field("ButContinue", &ExitPanel::ButContinue)
      .Field("ButClose", &ExitPanel::ButClose)
      .Field("InputLevel", &ExitPanel::InputLevel);
}

std::optional<int> ExitPanel::ParseLevel(const std::string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])) != 0) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])) != 0) --end;
  // from_chars accepts a leading minus but not a plus, so the plus is skipped here: " +12 " is
  // trimmed to "+12" and read as 12.
  if (begin < end && text[begin] == '+') ++begin;
  int value = 0;
  const char* first = text.data() + begin;
  const char* last = text.data() + end;
  auto [stop, error] = std::from_chars(first, last, value);
  // The stop check rejects trailing text: "12a" stops at the a and gives nothing, as does a number
  // too large for int.
  if (first == last || error != std::errc() || stop != last) return std::nullopt;
  return value;
}

void ExitPanel::OnFirstFrame() {
  if (Platform::Button* exit = ButExit.Get()) exit->onClick.AddListener(this, &ExitPanel::Exit);
  if (Platform::Button* resume = ButContinue.Get()) resume->onClick.AddListener(this, &ExitPanel::Continue);
  if (Platform::Button* close = ButClose.Get()) close->onClick.AddListener(this, &ExitPanel::Close);
  Platform::TextInput* input = InputLevel.Get();
  if (input == nullptr) return;
  if (!UIManager::IsDebug()) input->Object().SetActive(false);
  input->onEndEdit.AddListener(this, &ExitPanel::LevelEntered);
}

void ExitPanel::Exit() {
  Platform::Log::Info("退出游戏");
  Platform::ShellServices::Of(GetEngine()).QuitApplication();
}

void ExitPanel::LeaveQuit() {
  if (UIManager* shell = UIManager::Inst()) {
    // UIManager::BackKey does nothing more while this flag is set, so the dialog could not be
    // reopened if it stayed true.
    shell->SetIsQuit(false);
  } else {
    Platform::Log::Warning("ExitPanel: no publisher shell to tell the exit dialog closed");
  }
  Hide();
}

void ExitPanel::Continue() {
  Platform::Log::Info("继续游戏");
  LeaveQuit();
}

void ExitPanel::Close() {
  Platform::Log::Info("关闭退出界面");
  LeaveQuit();
}

void ExitPanel::LevelEntered(const std::string& text) {
  Platform::Log::Info("输入结束");
  std::optional<int> level = ParseLevel(text);
  if (!level || *level <= 0) return;
  Platform::PreferenceStore& prefs = GetEngine().Prefs();
  prefs.SetInt(GlamDash::Const::CURRENTLEVEL_PREF, *level - 1);
  // Written out first because the next statement quits.
  prefs.Save();
  Platform::ShellServices::Of(GetEngine()).QuitApplication();
}

}  // namespace QXTOOL
