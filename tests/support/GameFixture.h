#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/GameApp.h"
#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "support/TempDir.h"

// The whole game, started as a player starts it, in a fresh data folder.
class GameFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60;

  void SetUp() override {
    Platform::Log::SetEchoToStderr(false);
    Platform::Log::TakeLines();
  }
  void TearDown() override {
    engine.reset();
    GlamDash::ResetProcessState();
    Platform::Log::SetEchoToStderr(true);
  }

  void Start(std::uint64_t seed = 1) {
    engine.reset();
    GlamDash::ResetProcessState();
    GlamDash::GameOptions options;
    options.dataDir = data.Path();
    options.seed = seed;
    options.deterministic = true;
    engine = GlamDash::StartGame(options);
  }
  // Through the loading scene into the game scene.
  void StartInGame(std::uint64_t seed = 1) {
    Start(seed);
    for (int i = 0; i < 30 && !InGame(); ++i) engine->Step(kFrame);
    ASSERT_TRUE(InGame()) << "the game scene never loaded";
    engine->Step(kFrame);  // first frames of the game scene
  }
  bool InGame() const {
    auto names = engine->LoadedSceneNames();
    return names.size() == 1 && names[0] == "Game";
  }
  // As a player closing the app and opening it again.
  void Restart() {
    engine->Shutdown();
    StartInGame();
  }

  TempDir data;
  std::unique_ptr<Platform::Engine> engine;
};
