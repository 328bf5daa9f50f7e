#include <gtest/gtest.h>

#include "core/BusSystem.h"
#include "core/Const.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "support/GameFixture.h"

using namespace GlamDash;

class LevelLoopTest : public GameFixture {
 protected:
  LevelManager& Levels() { return *engine->FindFirst<LevelManager>(); }
  std::string LiveLevelName() {
    Platform::SceneObject* level = Levels()._newLevel.Get();
    return level != nullptr ? level->Name() : "";
  }
};

TEST_F(LevelLoopTest, FreshInstallationLoadsTheFirstTemplateWithItsSky) {
  StartInGame();
  EXPECT_TRUE(Platform::Log::Contains("LoadAsyncScene"));
  GameManager* game = GameManager::Instance();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->currentLevel, 0);
  EXPECT_EQ(LiveLevelName(), "Level_City_01");
  EXPECT_EQ(engine->Skybox(), "Sky_City");
  EXPECT_FALSE(engine->Prefs().HasKey(Const::CURRENTLEVEL_PREF));
}
