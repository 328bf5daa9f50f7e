#pragma once

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/CurrencyManager.h"
#include "core/GameManager.h"
#include "backends/desktop/DesktopAdService.h"
#include "backends/desktop/DesktopPublisherBridge.h"
#include "backends/desktop/DesktopStatisticsService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "screens/UIManager.h"
#include "support/GameFixture.h"

// The whole game with a finger on its screens: taps go to the buttons the
// player sees, and the desktop ad service plays the videos as scripted.
class ScreenFixture : public GameFixture {
 protected:
  Platform::SceneObject* Find(const std::string& path) {
    Platform::SceneObject* found = engine->FindByPath(path);
    EXPECT_NE(found, nullptr) << "no " << path;
    return found;
  }
  bool Shown(const std::string& path) {
    Platform::SceneObject* object = Find(path);
    return object != nullptr && object->ActiveInHierarchy();
  }
  // A tap on a button; false, with nothing run, when a finger could not use
  // it (hidden, disabled or not interactable), as the automation click says.
  bool Tap(const std::string& path) {
    Platform::SceneObject* object = Find(path);
    Platform::Button* button = object != nullptr ? object->GetComponent<Platform::Button>() : nullptr;
    if (button == nullptr || !button->IsActiveAndEnabled() || !button->interactable) return false;
    button->Click();
    return true;
  }
  std::string TextOf(const std::string& path) {
    Platform::SceneObject* object = Find(path);
    Platform::Text* label = object != nullptr ? object->GetComponentInChildren<Platform::Text>(true) : nullptr;
    return label != nullptr ? label->GetText() : "";
  }
  void Wait(float seconds) { engine->Advance(static_cast<int>(std::lround(seconds / kFrame)), kFrame); }

  CurrencyManager& Wallet() { return *CurrencyManager::Instance(); }
  GlamDash::GameManager& Game() { return *GlamDash::GameManager::Instance(); }
  GlamDash::UIManager& Screens() { return *engine->FindFirst<GlamDash::UIManager>(); }

  // The outcome of a position from now on ("success", "fail", "not_ready").
  void ScriptAd(const std::string& position, const std::string& outcome) {
    auto& ads = dynamic_cast<Platform::DesktopAdService&>(Platform::AdService::Of(*engine));
    ASSERT_EQ(ads.Settings().Script(position, outcome), "");
  }
  std::vector<Platform::AdRequest> AdRequests() {
    return dynamic_cast<Platform::DesktopAdService&>(Platform::AdService::Of(*engine)).TakeRequests();
  }
  static bool Opened(const std::vector<Platform::AdRequest>& requests, const std::string& position) {
    for (const auto& request : requests) {
      if (request.op == "open" && request.position == position) return true;
    }
    return false;
  }
  // The publisher's answers from now on, as the automation "platform" sets them.
  void Answer(const Platform::Json& answers) {
    auto& bridge = dynamic_cast<Platform::DesktopPublisherBridge&>(Platform::PublisherBridge::Of(*engine));
    ASSERT_EQ(bridge.Answers().Apply(answers), "");
  }
  std::vector<Platform::StatisticsEvent> Stats() {
    return dynamic_cast<Platform::DesktopStatisticsService&>(Platform::StatisticsService::Of(*engine)).TakeEvents();
  }
  static bool Sent(const std::vector<Platform::StatisticsEvent>& events, const std::string& name) {
    for (const auto& event : events) {
      if (event.name == name) return true;
    }
    return false;
  }

  // A fresh installation: an empty data folder (table cases start here).
  void StartFresh() {
    engine.reset();
    for (const auto& entry : std::filesystem::directory_iterator(data.Path())) std::filesystem::remove_all(entry.path());
    StartInGame();
  }
  // A game that was left with these saved values, started again, with the
  // publisher's settings file of the data folder (answers, ad scripts).
  void StartWithSaved(const std::vector<std::pair<std::string, int>>& saved,
                      const Platform::Json& publisher = Platform::Json::object()) {
    StartFresh();
    for (const auto& [key, value] : saved) engine->Prefs().SetInt(key, value);
    engine->Prefs().Save();
    std::ofstream(data.Path() / Platform::PublisherAnswers::kSettingsFile) << publisher.dump();
    Restart();
  }
};
