/*
 * Loads the game scene through the real engine and fails if anything on the way logs a line of a
 * level other than Info. The fixture builds the engine over a temporary data directory, registers
 * the game's types and scenes, loads the scene and runs one frame. The test then looks up the
 * level list and the Guy template, and reads the log last.
 */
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
    // Empties the log, so Complaints does not report lines left by an earlier test.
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
    // The engine is destroyed first, so the bus is cleared last and nothing its components do on
    // the way out can refill it.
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
  static constexpr float kFrame = 1.0f / 60;
  // Declared before engine and so destroyed after it: the directory outlives the engine that uses
  // it.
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

}  // namespace
