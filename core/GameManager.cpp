/*
 * Keeps the player's level counter and turns it into the index of the template to load. OnEnable
 * restores the counter and flags from preferences and subscribes to the bus; OnFirstFrame then
 * initialises analytics and raises the first level load. A win advances the counter, picks the
 * next template and saves, while a loss leaves both numbers as they were. The counter may run past
 * the number of templates, so only levelToLoad is used as an index.
 */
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
  // An empty reference counts as zero templates, which PickLevelToLoad answers with index 0.
  return levels != nullptr ? levels->GetLevelLenght() : 0;
}

int GameManager::PickLevelToLoad() const {
  int count = LevelCount();
  if (count <= 0) return 0;  // nothing to serve; the level manager reports it
  // With 10 templates, counter 9 gives template 9, and counter 10 falls through to the random
  // draw.
  if (currentLevel >= 0 && currentLevel < count) return currentLevel;
  // Every template has been won: any of them, repeats allowed.
  return GetEngine().GetRandom().Range(0, count);
}

int GameManager::ReadSavedLevel(Platform::PreferenceStore& prefs) {
  int saved = prefs.GetInt(Const::CURRENTLEVEL_PREF);
  if (saved < 0) {
    Platform::Log::Warning("GameManager: \"" + Const::CURRENTLEVEL_PREF + "\" is " + std::to_string(saved) +
                           ", below the first level; playing level index 0");
    return 0;
  }
  if (saved > kLastLevel) {
    Platform::Log::Warning("GameManager: \"" + Const::CURRENTLEVEL_PREF + "\" is " + std::to_string(saved) +
                           ", past the last level that can be counted; playing level index " +
                           std::to_string(kLastLevel));
    return kLastLevel;
  }
  return saved;
}

void GameManager::OnEnable() {
  Platform::PreferenceStore& prefs = GetEngine().Prefs();
  // A saved level decides the template. Without one the scene's own values stand, and levelToLoad
  // is replaced only when it lies outside the template list.
  if (prefs.HasKey(Const::CURRENTLEVEL_PREF)) {
    currentLevel = ReadSavedLevel(prefs);
    levelToLoad = PickLevelToLoad();
  } else if (levelToLoad < 0 || levelToLoad >= LevelCount()) {
    levelToLoad = PickLevelToLoad();
  }
  // A missing key leaves the field's present value alone; a stored number other than 0 reads as
  // true.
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
  // Analytics is initialised before the load is raised, so it is ready when the level events
  // begin.
  analytics->Initialize();
  BusSystem::CallNewLevelLoad();
}

void GameManager::HandleLevelDone(bool isWin) {
  if (!isWin) return;  // the same template comes again
  if (currentLevel < kLastLevel) ++currentLevel;
  // Picked after the increment because the choice reads currentLevel; the next level load then
  // uses the result.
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
