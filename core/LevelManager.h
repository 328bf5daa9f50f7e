#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/reflection/TypeRegistry.h"

namespace GlamDash {

// Turns the chosen level template into the live level under the play zone,
// sets the sky of its environment and switches the level's three cameras.
class LevelManager : public Platform::Component {
 public:
  // Authoring aid: lines pickups up on two lanes.
  struct Arranger {
    Platform::ObjectRef collectiblesParent;
    float value = 3.5f;

    void Arrange();
    static void Reflect(Platform::RecordFields<Arranger>& fields) {
      fields.Field("collectiblesParent", &Arranger::collectiblesParent).Field("value", &Arranger::value);
    }
  };

  std::vector<Platform::ObjectRef> levelList;
  Platform::ObjectRef playzone;
  Platform::ObjectRef startCamera;
  Platform::ObjectRef gameCamera;
  Platform::ObjectRef endCamera;
  std::vector<std::string> skyboxList;  // sky material names, by Env
  Platform::ObjectRef _newLevel;
  Arranger arranger;

  int GetLevelLenght() const { return static_cast<int>(levelList.size()); }
  void HandleNewLevelLoad();
  void HandleNewLevel();
  void HandleLevelDone(bool obj);
  void ArrangeCollectibles() { arranger.Arrange(); }

  static void Reflect(Platform::ClassBuilder<LevelManager>& c);

 protected:
  void OnEnable() override;

 private:
  void TakeEndCamera(Platform::SceneObject& level);
  void SetSky(Platform::SceneObject& level);
};

}  // namespace GlamDash
