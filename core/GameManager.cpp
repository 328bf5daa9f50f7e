#include "core/GameManager.h"

#include "core/BusSystem.h"
#include "core/Const.h"
#include "core/IAnalytics.h"
#include "core/LevelManager.h"
#include "core/ManagerLookup.h"
#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"

namespace GlamDash {

GameManager* GameManager::Instance() { return FindOrCreateManager(cached, "GameManager"); }

void GameManager::Reflect(Platform::ClassBuilder<GameManager>& c) {
  c.Field("canVibrate", &GameManager::canVibrate)
      .Field("currentLevel", &GameManager::currentLevel)
      .Field("levelMan", &GameManager::levelMan)
      .Field("levelToLoad", &GameManager::levelToLoad)
      .Field("showAds", &GameManager::showAds)
      .Field("hasPurchasedAny", &GameManager::hasPurchasedAny)
      .Field("shopTutorial", &GameManager::shopTutorial)
      .Field("isTutorial", &GameManager::isTutorial)
      .Op("HandleLevelDone", &GameManager::HandleLevelDone)
      .Op("FinishTutorial", &GameManager::FinishTutorial);
}

int GameManager::LevelCount() const {
  LevelManager* levels = levelMan.Get();
  return levels != nullptr ? levels->GetLevelLenght() : 0;
}

int GameManager::PickLevelToLoad() const {
  int count = LevelCount();
  if (currentLevel < count) return currentLevel;
  // Every template has been won: any of them, repeats allowed.
  return GetEngine().GetRandom().Range(0, count);
}

void GameManager::OnEnable() {
  Platform::PreferenceStore& prefs = GetEngine().Prefs();
  if (prefs.HasKey(Const::CURRENTLEVEL_PREF)) {
    currentLevel = prefs.GetInt(Const::CURRENTLEVEL_PREF);
    levelToLoad = PickLevelToLoad();
  }
  if (prefs.HasKey(Const::SHOWADS_PREF)) showAds = prefs.GetInt(Const::SHOWADS_PREF) != 0;
  if (prefs.HasKey(Const::HASPURCHASEDANY_PREF)) hasPurchasedAny = prefs.GetInt(Const::HASPURCHASEDANY_PREF) != 0;
  subscriptions.Add(BusSystem::OnLevelDone, this, &GameManager::HandleLevelDone);
  subscriptions.Add(BusSystem::OnTutorialDone, this, &GameManager::FinishTutorial);
}

void GameManager::OnFirstFrame() {
  auto* analytics = Object().GetComponent<IAnalytics>();
  if (analytics == nullptr) {
    Platform::Log::Error("GameManager: no analytics component on " + Object().Path() +
                         "; the first level is not loaded");
    return;
  }
  analytics->Initialize();
  BusSystem::CallNewLevelLoad();
}

void GameManager::HandleLevelDone(bool isWin) {
  if (!isWin) return;  // the same template comes again
  ++currentLevel;
  levelToLoad = PickLevelToLoad();
  Platform::PreferenceStore& prefs = GetEngine().Prefs();
  prefs.SetInt(Const::CURRENTLEVEL_PREF, currentLevel);
  prefs.Save();
}

void GameManager::FinishTutorial() {
  if (Platform::SceneObject* overlay = shopTutorial.Get()) overlay->SetActive(false);
  isTutorial = false;
}

}  // namespace GlamDash
