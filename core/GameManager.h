#pragma once

#include <limits>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/reflection/TypeRegistry.h"

namespace Platform {
class PreferenceStore;
}

namespace GlamDash {

class LevelManager;

// Owns the level progression: which level the player is on, which template
// comes next, and the flags of the running game.
class GameManager : public Platform::Component {
 public:
  // The counter stops here, so the level shown (one more) still fits.
  static constexpr int kLastLevel = std::numeric_limits<int>::max() - 1;

  bool canVibrate = false;
  int currentLevel = 0;
  Platform::Ref<LevelManager> levelMan;
  int levelToLoad = 0;
  bool showAds = true;
  bool hasPurchasedAny = false;
  Platform::ObjectRef shopTutorial;
  bool isTutorial = false;

  // The live game manager, found in the loaded scenes or made on demand.
  static GameManager* Instance();

  void HandleLevelDone(bool isWin);
  void FinishTutorial();

  static void Reflect(Platform::ClassBuilder<GameManager>& c);

 protected:
  void OnEnable() override;
  void OnFirstFrame() override;

 private:
  int LevelCount() const;
  int PickLevelToLoad() const;
  static int ReadSavedLevel(Platform::PreferenceStore& prefs);

  inline static Platform::Ref<GameManager> cached;
};

}  // namespace GlamDash
