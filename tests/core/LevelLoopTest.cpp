/*
 * Runs the level loop through bus calls (load, start, done, load again) and checks that the level
 * number, its saved preference, the live level object, the cameras and the sky agree after each
 * step. currentLevel is the number that keeps counting and is saved, while levelToLoad is the
 * index of a template and has to stay below the template count. Tests about saved state write the
 * preferences and then restart, because the managers read them at start-up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>

#include "backends/desktop/RecordingNotificationService.h"
#include "core/BusSystem.h"
#include "core/Const.h"
#include "core/GameManager.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "platform/scene/ContentLoader.h"
#include "platform/notifications/NotificationService.h"
#include "support/GameFixture.h"

using namespace GlamDash;

class LevelLoopTest : public GameFixture {
 protected:
  LevelManager& Levels() { return *engine->FindFirst<LevelManager>(); }
  GameManager& Game() { return *GameManager::Instance(); }
  // An empty name stands for no live level, which is why some tests only compare it with "".
  std::string LiveLevelName() {
    Platform::SceneObject* level = Levels()._newLevel.Get();
    return level != nullptr ? level->Name() : "";
  }
  bool Shown(const Platform::ObjectRef& ref) { return ref && ref->ActiveSelf(); }
  // Ends the level and loads the next, as the end screen's continue does.
  void FinishLevel(bool won) {
    // The result travels with the done call alone, so that call has to come before the load, which
    // takes no argument. The step afterwards lets the old level disappear at the end of the frame.
    BusSystem::CallLevelDone(won);
    BusSystem::CallNewLevelLoad();
    engine->Step(kFrame);
  }
  int TemplateCount() { return Levels().GetLevelLenght(); }
};

TEST_F(LevelLoopTest, FreshInstallationLoadsTheFirstTemplateWithItsSky) {
  StartInGame();
  EXPECT_TRUE(Platform::Log::Contains("LoadAsyncScene"));
  EXPECT_EQ(Game().currentLevel, 0);
  EXPECT_EQ(Game().levelToLoad, 0);
  EXPECT_TRUE(Game().showAds);
  EXPECT_FALSE(Game().hasPurchasedAny);
  EXPECT_EQ(LiveLevelName(), "Level_City_01");
  EXPECT_EQ(engine->Skybox(), "Sky_City");
  EXPECT_FALSE(engine->Prefs().HasKey(Const::CURRENTLEVEL_PREF));
  EXPECT_EQ(Levels().playzone->GetNode().ChildCount(), 1);
}

TEST_F(LevelLoopTest, CamerasFollowLoadStartAndEnd) {
  StartInGame();
  LevelManager& levels = Levels();
  ASSERT_TRUE(levels.endCamera);
  // The end camera sits inside the loaded level, so it goes away with that level and the reference
  // has to be found again after each load.
  EXPECT_TRUE(levels.endCamera->GetNode().IsDescendantOf(levels._newLevel->GetNode()));
  EXPECT_TRUE(Shown(levels.startCamera));
  EXPECT_FALSE(Shown(levels.endCamera));
  BusSystem::CallNewLevelStart();
  EXPECT_TRUE(Shown(levels.gameCamera));
  EXPECT_FALSE(Shown(levels.startCamera));
  BusSystem::CallLevelDone(false);
  EXPECT_TRUE(Shown(levels.endCamera));
  EXPECT_FALSE(Shown(levels.gameCamera));
}

TEST_F(LevelLoopTest, ALostLevelKeepsTheLevelAndItsKey) {
  StartInGame();
  FinishLevel(false);
  EXPECT_EQ(Game().currentLevel, 0);
  EXPECT_FALSE(engine->Prefs().HasKey(Const::CURRENTLEVEL_PREF));
  EXPECT_EQ(LiveLevelName(), "Level_City_01");
  EXPECT_EQ(Levels().playzone->GetNode().ChildCount(), 1) << "the old level is gone by the end of the frame";
}

TEST_F(LevelLoopTest, AWinAdvancesSavesAndSurvivesARestart) {
  StartInGame();
  FinishLevel(true);
  EXPECT_EQ(Game().currentLevel, 1);
  EXPECT_EQ(engine->Prefs().GetInt(Const::CURRENTLEVEL_PREF), 1);
  EXPECT_EQ(LiveLevelName(), "Level_Disco_01");
  engine->Kill();  // the flush already made it durable
  StartInGame();
  EXPECT_EQ(Game().currentLevel, 1);
  EXPECT_EQ(LiveLevelName(), "Level_Disco_01");
}

TEST_F(LevelLoopTest, PastTheLastTemplateLevelsAreRandomWhileTheNumberKeepsCounting) {
  StartInGame();
  int count = TemplateCount();
  // Templates are numbered from 0, so count - 1 is the last one and the first win from here
  // reaches a number that has no template of its own.
  engine->Prefs().SetInt(Const::CURRENTLEVEL_PREF, count - 1);
  engine->Prefs().Save();
  Restart();
  EXPECT_EQ(Game().levelToLoad, count - 1);
  std::set<int> picked;
  // With 10 templates, for example, the twelve wins would take currentLevel from 9 to 21 while
  // levelToLoad stays between 0 and 9.
  for (int win = 1; win <= 12; ++win) {
    FinishLevel(true);
    EXPECT_EQ(Game().currentLevel, count - 1 + win);
    EXPECT_GE(Game().levelToLoad, 0);
    EXPECT_LT(Game().levelToLoad, count);
    picked.insert(Game().levelToLoad);
  }
  // If only four templates were equally likely, twelve equal picks would come up about once in
  // 4^11, or 4.2 million, runs.
  EXPECT_GT(picked.size(), 1u) << "twelve random picks should not all agree";

  engine->Prefs().SetInt(Const::CURRENTLEVEL_PREF, count + 5);
  engine->Prefs().Save();
  Restart();
  EXPECT_EQ(Game().currentLevel, count + 5);
  EXPECT_LT(Game().levelToLoad, count);
}

TEST_F(LevelLoopTest, ASavedLevelOutOfRangeStillPlaysATemplateAndNeverOverflows) {
  constexpr int kMax = std::numeric_limits<int>::max();
  struct Case {
    int saved;
    int level;
    bool warns;
  };
  // Negative numbers load as level 0 and the largest int is lowered to kLastLevel, both with a
  // warning. One less than the largest int is accepted as it is, so it marks the highest level
  // whose successor can still be computed without overflow.
  for (const Case& c : {Case{-1, 0, true}, Case{std::numeric_limits<int>::min(), 0, true},
                        Case{kMax, GameManager::kLastLevel, true}, Case{kMax - 1, kMax - 1, false}}) {
    SCOPED_TRACE(c.saved);
    StartInGame();
    engine->Prefs().SetInt(Const::CURRENTLEVEL_PREF, c.saved);
    engine->Prefs().Save();
    // Empties the log first, so that a warning found below can only come from this restart and not
    // from the previous case.
    Platform::Log::TakeLines();
    Restart();
    EXPECT_EQ(Game().currentLevel, c.level);
    EXPECT_EQ(Platform::Log::Contains("\"CurrentLevel\""), c.warns);
    EXPECT_GE(Game().levelToLoad, 0);
    EXPECT_LT(Game().levelToLoad, TemplateCount());
    EXPECT_NE(LiveLevelName(), "") << "a level to play";
    EXPECT_EQ(engine->Prefs().GetInt(Const::CURRENTLEVEL_PREF), c.saved) << "read, not rewritten";
    FinishLevel(true);
    // A saved -1 loads as 0 and a win then saves 1. A saved kMax - 1 is already the last level, so
    // a win leaves the number where it is. This is also the first moment at which a bad saved
    // value is replaced.
    EXPECT_EQ(Game().currentLevel, std::min(c.level + 1, GameManager::kLastLevel));
    EXPECT_EQ(engine->Prefs().GetInt(Const::CURRENTLEVEL_PREF), Game().currentLevel);
    EXPECT_NE(LiveLevelName(), "");
  }
}

TEST_F(LevelLoopTest, SavedFlagsAreReadWhenEnabled) {
  StartInGame();
  // Both values are the opposite of what a fresh installation has, so the test fails if either
  // flag is not read.
  engine->Prefs().SetInt(Const::SHOWADS_PREF, 0);
  engine->Prefs().SetInt(Const::HASPURCHASEDANY_PREF, 1);
  Restart();
  EXPECT_FALSE(Game().showAds);
  EXPECT_TRUE(Game().hasPurchasedAny);
}

TEST_F(LevelLoopTest, EverySkyFollowsItsEnvironment) {
  StartInGame();
  const std::vector<std::string> expected = {"Sky_City", "Sky_Disco", "Sky_School", "Sky_Beach"};
  EXPECT_EQ(Levels().skyboxList, expected);
  std::set<std::string> seen;
  for (int index = 0; index < TemplateCount(); ++index) {
    // Setting the index by hand goes round the win logic, so each template is loaded exactly once
    // and in order.
    Game().levelToLoad = index;
    BusSystem::CallNewLevelLoad();
    // The environment's number is used as an index into the sky list, so the enum and the list
    // must keep the same order: environment 1 needs Sky_Disco at position 1. The assertion stops
    // the test before an environment without a sky would index past the end.
    auto env = static_cast<std::size_t>(Levels()._newLevel->GetComponent<Level>()->env);
    ASSERT_LT(env, expected.size()) << LiveLevelName();
    EXPECT_EQ(engine->Skybox(), expected[env]) << LiveLevelName();
    seen.insert(engine->Skybox());
  }
  EXPECT_EQ(seen.size(), expected.size()) << "every environment has a level";
  Platform::Json materials;
  std::string error;
  // Compares the sky names with the real material content, since a misspelt name would still pass
  // the checks above.
  ASSERT_TRUE(Platform::ContentLoader::ReadJson(Platform::ContentLoader::ContentDir() / "materials.json", materials, error));
  std::set<std::string> names;
  for (const auto& material : materials["materials"]) names.insert(material["name"].get<std::string>());
  for (const std::string& sky : expected) EXPECT_EQ(names.count(sky), 1u) << sky;
}

TEST_F(LevelLoopTest, TheTutorialOverlayHidesWhenTheTutorialEnds) {
  StartInGame();
  Game().shopTutorial->SetActive(true);
  Game().isTutorial = true;
  BusSystem::CallTutorialDone();
  EXPECT_FALSE(Game().isTutorial);
  EXPECT_FALSE(Game().shopTutorial->ActiveSelf());
}

TEST_F(LevelLoopTest, EveryStartSchedulesOneReminderADayLater) {
  StartInGame();
  // The cast is unchecked, so this relies on the fixture's engine using the recording service.
  auto& service = static_cast<Platform::RecordingNotificationService&>(engine->Notifications());
  ASSERT_EQ(service.Scheduled().size(), 1u);
  const auto& reminder = service.Scheduled()[0];
  EXPECT_EQ(reminder.channel, "channel_id");
  EXPECT_FALSE(reminder.title.empty());
  EXPECT_FALSE(reminder.text.empty());
  // Time has passed since the reminder was scheduled, so the gap is at most 24 hours; the lower
  // bound leaves an hour for a slow start.
  auto ahead = reminder.fireAt - engine->Now();
  EXPECT_GT(ahead, std::chrono::hours(23));
  EXPECT_LE(ahead, std::chrono::hours(24));
}

TEST_F(LevelLoopTest, ArrangerPutsPickupsOnTwoLanes) {
  StartInGame();
  Platform::SceneObject* parent = engine->CreateObject("Pickups");
  // One pickup lies left of the middle, one on it and one right of it. Only the side counts, not
  // the distance: -1 moves to -3.5, 2.5 moves to 3.5 and 0 stays. Height is kept, while the 45
  // degree turn is reset.
  for (float x : {-1.0f, 0.0f, 2.5f}) {
    Platform::SceneObject* pickup = engine->CreateObject("Pickup", &parent->GetNode());
    pickup->GetNode().SetLocalPosition({x, 1, 4});
    pickup->GetNode().SetLocalRotation(Platform::Quat::FromEuler({0, 45, 0}));
  }
  Levels().arranger.collectiblesParent = parent;
  Levels().ArrangeCollectibles();
  std::vector<float> xs;
  for (Platform::Node* child : parent->GetNode().Children()) {
    xs.push_back(child->LocalPosition().x);
    EXPECT_EQ(child->LocalPosition().y, 1);
    EXPECT_EQ(child->LocalRotation(), Platform::Quat::Identity());
  }
  EXPECT_EQ(xs, (std::vector<float>{-3.5f, 0.0f, 3.5f}));
}
