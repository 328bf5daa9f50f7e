#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "character/CharacterMovement.h"
#include "character/EndMale.h"
#include "character/GuyCollect.h"
#include "content/GameScenes.h"
#include "core/BusSystem.h"
#include "core/Collectible.h"
#include "core/GameManager.h"
#include "core/GameRegistry.h"
#include "core/LevelManager.h"
#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Collider.h"
#include "support/TempDir.h"

namespace {

// The game scene with the heroine and every level template, as authored,
// with the game's own registered classes.
struct FollowerContentTest : ::testing::Test {
  void SetUp() override {
    Platform::Log::SetEchoToStderr(false);
    Platform::Log::TakeLines();
    Platform::EngineOptions options;
    options.dataDir = data.Path();
    options.deterministic = true;
    options.registerTypes = GlamDash::RegisterGameTypes;
    engine = std::make_unique<Platform::Engine>(options);
    GlamDash::RegisterGameScenes(*engine);
    ASSERT_TRUE(engine->LoadScene(GlamDash::kGameScene));
    engine->Step(kFrame);
  }
  void TearDown() override {
    engine.reset();
    GlamDash::BusSystem::ClearAll();
    Platform::Log::SetEchoToStderr(true);
  }
  static std::string Complaints() {
    std::string complaints;
    for (const Platform::LogLine& line : Platform::Log::TakeLines()) {
      if (line.level != Platform::LogLevel::Info) complaints += line.text + "\n";
    }
    return complaints;
  }
  // Steers her towards the nearest pickup ahead of the wanted kind, as a
  // finger would, until the level is done.
  void PlayFor(bool good) {
    levelDoneSeen = false;
    GlamDash::BusSystem::OnLevelDone.Subscribe(this, &FollowerContentTest::RecordLevelDone);
    GlamDash::BusSystem::CallNewLevelStart();
    auto* movement = engine->FindFirst<GlamDash::CharacterMovement>();
    ASSERT_NE(movement, nullptr);
    Platform::SceneObject* heroine = &movement->Object();
    for (int frame = 0; frame < 60 * 40 && !levelDoneSeen; ++frame) {
      Platform::Node& node = heroine->GetNode();
      float z = node.Position().z;
      const GlamDash::Collectible* next = nullptr;
      for (const GlamDash::Collectible* pickup : engine->FindAll<GlamDash::Collectible>()) {
        auto* volume = pickup->Object().GetComponent<Platform::Collider>();
        float pz = pickup->GetNode().Position().z;
        if (volume == nullptr || !volume->IsEnabled() || pickup->isGood != good || pz < z - 0.5f) continue;
        if (next == nullptr || pz < next->GetNode().Position().z) next = pickup;
      }
      if (next == nullptr) {
        engine->Step(kFrame);
        continue;
      }
      float target = next->GetNode().Position().x;
      if (movement->guyCollectList.empty()) target = AroundRivals(z, target);
      node.localPosition.x += std::clamp(target - node.localPosition.x, -0.3f, 0.3f);
      engine->Step(kFrame);
    }
    GlamDash::BusSystem::OnLevelDone.Unsubscribe(this, &FollowerContentTest::RecordLevelDone);
    for (int frame = 0; frame < 120; ++frame) engine->Step(kFrame);  // the walk to the judge
  }

  // With no follower to send, a rival just ahead is passed on another lane.
  float AroundRivals(float z, float target) const {
    for (Platform::Collider* volume : engine->FindAll<Platform::Collider>()) {
      if (!volume->Object().CompareTag("Enemy") || !volume->IsEnabled()) continue;
      Platform::Vec3 rival = volume->GetNode().Position();
      if (rival.z < z - 1 || rival.z > z + 8 || std::abs(rival.x - target) > 2.5f) continue;
      return rival.x > 0 ? rival.x - 3.5f : rival.x + 3.5f;
    }
    return target;
  }

  void RecordLevelDone(bool won) {
    levelDoneSeen = true;
    levelWon = won;
  }

  static constexpr float kFrame = 1.0f / 60;
  bool levelDoneSeen = false;
  bool levelWon = false;
  TempDir data;
  std::unique_ptr<Platform::Engine> engine;
};

TEST_F(FollowerContentTest, TheGameSceneAndEveryLevelLoadWithoutComplaint) {
  auto* levels = engine->FindFirst<GlamDash::LevelManager>();
  ASSERT_NE(levels, nullptr);
  EXPECT_GE(levels->levelList.size(), 8u);
  for (const Platform::ObjectRef& level : levels->levelList) EXPECT_TRUE(level) << "a listed level is missing";
  ASSERT_NE(engine->FindTemplate("Guy"), nullptr);
  EXPECT_NE(engine->FindTemplate("Guy")->GetComponent<GuyCollect>(), nullptr);
  EXPECT_EQ(Complaints(), "");
}

TEST_F(FollowerContentTest, EveryLevelIsWonOnTheGoodLaneAndLostOnTheBadOne) {
  int count = engine->FindFirst<GlamDash::LevelManager>()->GetLevelLenght();
  for (int index = 0; index < count; ++index) {
    for (bool good : {true, false}) {
      GlamDash::GameManager::Instance()->levelToLoad = index;
      GlamDash::BusSystem::CallNewLevelLoad();
      engine->Step(kFrame);
      std::string where = "level " + std::to_string(index) + (good ? " on the good lane" : " on the bad lane");
      for (const GuyCollect* boy : engine->FindAll<GuyCollect>()) {
        auto shown = std::count_if(boy->requestList.begin(), boy->requestList.end(),
                                   [](const auto& icon) { return icon && icon->Object().ActiveSelf(); });
        EXPECT_EQ(shown, 1) << where << ": his bubble shows the one item he asks for";
      }
      PlayFor(good);
      ASSERT_TRUE(levelDoneSeen) << where << ": never reached the end line";
      EXPECT_EQ(levelWon, good) << where;
      auto* judge = engine->FindFirst<GlamDash::EndMale>();
      ASSERT_NE(judge, nullptr) << where;
      Platform::Vec3 gap =
          engine->FindFirst<GlamDash::CharacterMovement>()->GetNode().Position() - judge->GetNode().Position();
      EXPECT_NEAR(gap.z, -1.99f, 0.05f) << where << ": she ends in front of the judge";
      EXPECT_EQ(judge->GetComponent<Platform::Animator>()->CurrentState(), good ? "Win" : "Lose") << where;
      EXPECT_EQ(Complaints(), "") << where;
    }
  }
}

}  // namespace
