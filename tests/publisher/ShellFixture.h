/*
 * Sets up the publisher shell for tests: a UIManager object with its panels, ad slots and buttons,
 * and a main menu beside it, on an engine whose ad and shell services are fakes. Build creates and
 * wires the objects in one scope and then runs the first frame; until then the panel pointers are
 * null. Answers and fake flags that matter during that first frame have to be set before Build.
 * Afterwards tests click or tap and read the calls the fakes wrote down.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GameTypeNames.h"
#include "platform/diagnostics/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/publisher/ShellServices.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/UiTypes.h"
#include "publisher/AdFakes.h"
#include "publisher/CdKeyPanel.h"
#include "publisher/ExitPanel.h"
#include "publisher/MultiTap5Button.h"
#include "publisher/ShellTypes.h"
#include "publisher/SuitBuyPanel.h"
#include "publisher/UIManager.h"
#include "publisher/YuansHTPanel.h"

// The shell services the test answers; every call is written down.
class FakeShellServices : public Platform::ShellServices {
 public:
  // The two flags answer the questions HasOwnExitDialog and WantsMoreGames, which leave no entry
  // in calls; only the actions are recorded.
  bool ownExitDialog = false;
  bool moreGames = false;
  std::vector<std::string> calls;

  bool HasOwnExitDialog() override { return ownExitDialog; }
  void OpenExitDialog() override { calls.push_back("exit_dialog"); }
  bool WantsMoreGames() override { return moreGames; }
  void OpenMoreGames() override { calls.push_back("more_games"); }
  void OpenUserAgreement() override { calls.push_back("user_agreement"); }
  void OpenPrivacyPolicy() override { calls.push_back("privacy_policy"); }
  void ShowDebugDialog() override { calls.push_back("debug_dialog"); }
  void QuitApplication() override { calls.push_back("quit"); }
  bool ShowsAdPlaceholders() const override { return true; }

  int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

// Two panels of the game's own that count for the pause, as the suit panel does.
struct BoardPanel : QXTOOL::UIBase {
  static void Reflect(Platform::ClassBuilder<BoardPanel>& c) { c.Inherit<QXTOOL::UIBase>(); }
};
struct NoticePanel : QXTOOL::UIBase {
  static void Reflect(Platform::ClassBuilder<NoticePanel>& c) { c.Inherit<QXTOOL::UIBase>(); }
};

// Stand-ins for screens, reached by the names their classes register.
struct FakeScreen : Platform::Component {};
// Distinct types, because each is registered under a different screen name below.
struct FakeMainMenu : FakeScreen {};
struct FakeWin : FakeScreen {};
struct FakeChests : FakeScreen {};

inline Platform::EngineOptions ShellOptions() {
  Platform::EngineOptions options = GameTypesOptions();
  // Replaces the function set by GameTypesOptions instead of adding to it, so the UI and the hint
  // and ad types are registered again here.
  options.registerTypes = [](Platform::TypeRegistry& registry) {
    Platform::RegisterUiTypes(registry);
    GlamDash::RegisterHintAndAdTypes(registry);
    QXTOOL::RegisterShellTypes(registry);
    registry.RegisterComponent<BoardPanel>("BoardPanel");
    registry.RegisterComponent<NoticePanel>("NoticePanel");
    registry.RegisterComponent<FakeMainMenu>("MainMenu");
    registry.RegisterComponent<FakeWin>("Win");
    registry.RegisterComponent<FakeChests>("ChestsPanel");
  };
  return options;
}

// The shell with one panel of each kind below it, all hidden, the slots and
// the main menu; through their first frame.
class ShellTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60;

  void SetUp() override {
    Platform::Log::SetEchoToStderr(false);
    Platform::Log::TakeLines();
  }
  void TearDown() override { Platform::Log::SetEchoToStderr(true); }

  template <class T>
  static T& Add(Platform::SceneObject& parent, const std::string& name) {
    // Static and therefore without access to the fixture's engine member, so it works on the
    // current engine.
    Platform::Engine& engine = *Platform::Engine::Current();
    return *engine.CreateObject(name, &parent.GetNode())->AddComponent<T>();
  }
  template <class T>
  static T& Panel(Platform::SceneObject& parent, const std::string& name) {
    T& panel = Add<T>(parent, name);
    // Panels are hidden by a scale of zero; their objects stay active and go through the first
    // frame like the others.
    panel.GetNode().SetLocalScale(Platform::Vec3::Zero());
    return panel;
  }

  // `before` runs inside the build, before anything is created.
  void Build(const std::function<void(Platform::SceneObject& shellObject)>& before = {}) {
    {
      // The scope stays open until every field below is assigned, and the first frame runs only
      // after it has closed.
      Platform::Engine::BuildScope scope(engine);
      Platform::SceneObject& shellObject = *engine.CreateObject("UIManager");
      exitPanel = &Panel<QXTOOL::ExitPanel>(shellObject, "ExitPanel");
      exitPanel->ButExit = &Add<Platform::Button>(exitPanel->Object(), "ButExit");
      exitPanel->ButContinue = &Add<Platform::Button>(exitPanel->Object(), "ButContinue");
      exitPanel->ButClose = &Add<Platform::Button>(exitPanel->Object(), "ButClose");
      exitPanel->InputLevel = &Add<Platform::TextInput>(exitPanel->Object(), "InputLevel");
      suit = &Panel<QXTOOL::SuitBuyPanel>(shellObject, "SuitBuyPanel");
      suit->UnlockBtn = &Add<Platform::Button>(suit->Object(), "UnlockBtn");
      suit->CloseBtn = &Add<Platform::Button>(suit->Object(), "CloseBtn");
      suit->Head = &Add<Platform::Image>(suit->Object(), "Head");
      cdKey = &Panel<QXTOOL::CdKeyPanel>(shellObject, "CdKeyPanel");
      cdKey->ButClose = &Add<Platform::Button>(cdKey->Object(), "ButClose");
      board = &Panel<BoardPanel>(shellObject, "BoardPanel");
      notice = &Panel<NoticePanel>(shellObject, "NoticePanel");
      // Added without the zero scale, since the slots are not a panel that is shown and hidden.
      slots = &Add<QXTOOL::YuansHTPanel>(shellObject, "YuansHTPanel");
      slots->Yuans = &Add<Platform::Image>(slots->Object(), "Yuans");
      slots->Ht = &Add<Platform::Image>(slots->Object(), "Ht");
      // Has no parent, so it is found as a screen of its own and not below the shell.
      mainMenu = engine.CreateObject("MainMenu")->AddComponent<FakeMainMenu>();
      // At this point the panels, the slots and the main menu exist and are wired, but the object
      // has no UIManager component yet. What the hook adds below shellObject is therefore there
      // when the shell arrives.
      if (before) before(shellObject);
      // Added last, so that the whole tree stands below the object when the component is created.
      shell = shellObject.AddComponent<QXTOOL::UIManager>();
    }
    engine.Step(kFrame);
  }

  // Press, then release: two frames.
  void Tap(Platform::KeyCode key) {
    Platform::InputSystem& input = Platform::InputSystem::Of(engine);
    // Both events are queued at once, and the two steps below give the press and the release a
    // frame each.
    input.QueueKey(key, true);
    input.QueueKey(key, false);
    engine.Step(kFrame);
    engine.Step(kFrame);
  }
  float TimeScale() const { return engine.GetTime().timeScale; }
  int AdCalls(const std::string& call) const {
    return static_cast<int>(std::count(ads.calls.begin(), ads.calls.end(), call));
  }
  // Installs a new bridge with only this answer; answers given earlier through AnswerPublisher do
  // not carry over.
  void AnswerDebug(bool debug) { AnswerPublisher(engine, {{"IsDebug", debug}}); }

  // The order of these members matters: both fakes are installed into the engine, so it has to be
  // built before them. It owns them, and the references are valid only while they stay installed.
  Platform::Engine engine{ShellOptions()};
  FakeAdService& ads = InstallFakeAds(engine);
  FakeShellServices& services = Install();
  QXTOOL::UIManager* shell = nullptr;
  QXTOOL::ExitPanel* exitPanel = nullptr;
  QXTOOL::SuitBuyPanel* suit = nullptr;
  QXTOOL::CdKeyPanel* cdKey = nullptr;
  BoardPanel* board = nullptr;
  NoticePanel* notice = nullptr;
  QXTOOL::YuansHTPanel* slots = nullptr;
  FakeMainMenu* mainMenu = nullptr;

 private:
  FakeShellServices& Install() {
    auto fake = std::make_unique<FakeShellServices>();
    // The reference is taken before the move, because the unique_ptr is empty afterwards.
    FakeShellServices& installed = *fake;
    Platform::ShellServices::Install(engine, std::move(fake));
    return installed;
  }
};
