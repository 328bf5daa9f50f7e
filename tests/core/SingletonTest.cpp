/*
 * Covers two accessors for components that should exist once: the MonoSingleton template, tried
 * with an empty Panel class, and GameManager's own Instance. Both make the component on demand and
 * must forget it after it is destroyed. Destruction and scene changes need a step to take effect,
 * so the tests step the engine before they ask again.
 */
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/MonoSingleton.h"
#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"

namespace {

class Panel : public MonoSingleton<Panel> {};

Platform::EngineOptions WithPanel() {
  Platform::EngineOptions options;
  options.registerTypes = [](Platform::TypeRegistry& r) {
    r.RegisterComponent<Panel>("Panel");
    r.RegisterComponent<GlamDash::GameManager>("GlamDash.GameManager");
  };
  return options;
}

struct SingletonTest : ::testing::Test {
  void SetUp() override {
    Platform::Log::SetEchoToStderr(false);
    Platform::Log::TakeLines();
  }
  void TearDown() override { Platform::Log::SetEchoToStderr(true); }
  // Each test gets a new fixture and so a new engine, in which neither component exists yet.
  Platform::Engine engine{WithPanel()};
};

}  // namespace

TEST_F(SingletonTest, MadeOnDemandWithItsNameAndKeptAcrossSceneChanges) {
  Panel* first = Panel::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Object().Name(), "(singleton)Panel");
  EXPECT_EQ(Panel::Instance(), first);
  // The other scene is empty, so a Panel found after the change must be the one that was kept.
  engine.RegisterScene("Other", [](Platform::Engine&) {});
  engine.LoadScene("Other");
  engine.Step(1.0f / 60);
  EXPECT_EQ(Panel::Instance(), first);
}

TEST_F(SingletonTest, DuplicatesAreReportedAndTheFirstIsUsed) {
  Panel* first = engine.CreateObject("A")->AddComponent<Panel>();
  engine.CreateObject("B")->AddComponent<Panel>();
  EXPECT_EQ(Panel::Instance(), first);
  // The logged text says that there should not be more than one singleton.
  EXPECT_TRUE(Platform::Log::Contains("不应该存在多个单例！"));
  EXPECT_EQ(engine.FindAll<Panel>().size(), 2u) << "no third one is made";
}

TEST_F(SingletonTest, NothingAnswersOnceItsComponentIsDestroyed) {
  Panel* panel = Panel::Instance();
  engine.Destroy(&panel->Object());
  engine.Step(1.0f / 60);
  // Before the first use Instance makes a component, but after its destruction it answers null
  // instead of making another. Callers that may run that late have to check for null.
  EXPECT_EQ(Panel::Instance(), nullptr);
  EXPECT_TRUE(engine.FindAll<Panel>(true).empty());
  engine.CreateObject("Again")->AddComponent<Panel>();
  EXPECT_NE(Panel::Instance(), nullptr) << "a new component of the type brings it back";
}

TEST_F(SingletonTest, ManagerAccessorFindsOrMakesAndForgetsTheDestroyed) {
  GlamDash::GameManager* made = GlamDash::GameManager::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Object().Name(), "GameManager");
  EXPECT_EQ(GlamDash::GameManager::Instance(), made);
  engine.Destroy(&made->Object());
  engine.Step(1.0f / 60);
  // The accessor must drop its pointer to the destroyed manager and find this placed one, rather
  // than make another of its own.
  auto* placed = engine.CreateObject("Placed")->AddComponent<GlamDash::GameManager>();
  EXPECT_EQ(GlamDash::GameManager::Instance(), placed);
}
