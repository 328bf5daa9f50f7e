/*
 * Builds the live level and switches its cameras in answer to three bus events. A load request
 * clears the play zone, clones the template GameManager chose, shows the start camera, takes the
 * end camera from the clone and sets the sky. The level start then swaps the start camera for the
 * game camera, and the level's end swaps that for the end camera. The arranger is separate from
 * this cycle and only moves pickups.
 */
#include "core/LevelManager.h"

#include "core/BusSystem.h"
#include "core/ExtensionMethods.h"
#include "core/GameManager.h"
#include "core/Level.h"
#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/camera/VirtualCamera.h"

namespace GlamDash {

namespace {

void SetShown(const Platform::ObjectRef& ref, bool shown) {
  if (Platform::SceneObject* object = ref.Get()) object->SetActive(shown);
}

}  // namespace

void LevelManager::Reflect(Platform::ClassBuilder<LevelManager>& c) {
  c.Field("levelList", &LevelManager::levelList)
      .Field("playzone", &LevelManager::playzone)
      .Field("startCamera", &LevelManager::startCamera)
      .Field("gameCamera", &LevelManager::gameCamera)
      .Field("endCamera", &LevelManager::endCamera)
      .Field("skyboxList", &LevelManager::skyboxList)
      .Field("_newLevel", &LevelManager::_newLevel)
      .Field("arranger", &LevelManager::arranger)
      .Op("GetLevelLenght", &LevelManager::GetLevelLenght)
      .Op("HandleNewLevelLoad", &LevelManager::HandleNewLevelLoad)
      .Op("HandleNewLevel", &LevelManager::HandleNewLevel)
      .Op("HandleLevelDone", &LevelManager::HandleLevelDone)
      .Op("ArrangeCollectibles", &LevelManager::ArrangeCollectibles);
}

void LevelManager::OnEnable() {
  subscriptions.Add(BusSystem::OnNewLevelStart, this, &LevelManager::HandleNewLevel);
  subscriptions.Add(BusSystem::OnNewLevelLoad, this, &LevelManager::HandleNewLevelLoad);
  subscriptions.Add(BusSystem::OnLevelDone, this, &LevelManager::HandleLevelDone);
}

void LevelManager::HandleNewLevelLoad() {
  Platform::SceneObject* zone = playzone.Get();
  if (zone == nullptr) {
    Platform::Log::Error("LevelManager: no play zone");
    return;
  }
  // Runs before the clone is added, or the new level would be destroyed with the old one. The old
  // children go at the end of the frame, so both exist until then.
  ExtensionMethods::RemoveAllChildren(zone->GetNode());
  // A natural pause: have every flushed value made durable against power loss
  // too, in the background, since the disk can take longer than a frame.
  GetEngine().Prefs().RequestSync();
  GameManager* game = GameManager::Instance();
  int index = game != nullptr ? game->levelToLoad : 0;
  // An index outside the list and an empty entry both end as null. The load then stops with the
  // play zone already cleared.
  Platform::SceneObject* level = index >= 0 && index < GetLevelLenght() ? levelList[index].Get() : nullptr;
  if (level == nullptr) {
    Platform::Log::Error("LevelManager: no level template at index " + std::to_string(index));
    return;
  }
  Platform::SceneObject* clone = GetEngine().Clone(*level, &zone->GetNode(), true);
  _newLevel = clone;
  SetShown(startCamera, true);
  TakeEndCamera(*clone);
  SetSky(*clone);
}

void LevelManager::TakeEndCamera(Platform::SceneObject& level) {
  auto* camera = level.GetComponentInChildren<Platform::VirtualCamera>(true);
  // Assigned even when no camera is found, so the reference does not go on pointing into the
  // previous level.
  endCamera = camera != nullptr ? &camera->Object() : nullptr;
  if (camera == nullptr) {
    Platform::Log::Warning("LevelManager: level " + level.Name() + " has no end camera");
    return;
  }
  // Stays off until HandleLevelDone shows it.
  camera->Object().SetActive(false);
}

void LevelManager::SetSky(Platform::SceneObject& level) {
  auto* info = level.GetComponent<Level>();
  // A level without a Level component gets -1, which fails the range check below and shares its
  // error. With four skies, Beach (3) is the last environment that passes.
  int env = info != nullptr ? static_cast<int>(info->env) : -1;
  if (env < 0 || env >= static_cast<int>(skyboxList.size())) {
    Platform::Log::Error("LevelManager: no sky material for the environment of " + level.Name());
    return;
  }
  GetEngine().SetSkybox(skyboxList[static_cast<std::size_t>(env)]);
}

void LevelManager::HandleNewLevel() {
  // The next camera goes on before the old one goes off, so there is no moment with both off;
  // HandleLevelDone keeps the same order.
  SetShown(gameCamera, true);
  SetShown(startCamera, false);
}

void LevelManager::HandleLevelDone(bool /*obj*/) {
  SetShown(endCamera, true);
  SetShown(gameCamera, false);
}

void LevelManager::Arranger::Arrange() {
  Platform::SceneObject* parent = collectiblesParent.Get();
  if (parent == nullptr) return;
  for (Platform::Node* child : parent->GetNode().Children()) {
    Platform::Vec3 at = child->LocalPosition();
    // The sign of x picks the lane. With value 3.5, -1.2 becomes -3.5 and 0.4 becomes 3.5, while
    // exactly 0 stays in the middle. A positive value keeps the first result negative, so the
    // second test leaves it alone.
    if (at.x < 0) at.x = -value;
    if (at.x > 0) at.x = value;
    child->SetLocalPosition(at);
    child->SetLocalRotation(Platform::Quat::Identity());
  }
}

}  // namespace GlamDash
