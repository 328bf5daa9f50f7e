/*
 * Checks how rules read from JSON give scene objects their mesh and material names. The fixture
 * writes the rules to a temporary file, loads them, and makes objects whose Animator controller,
 * tag and name the rules test. Matching is given the engine's type registry, since rules name
 * components and fields as text, so the platform types must be registered.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/animation/Animator.h"
#include "platform/diagnostics/Log.h"
#include "platform/reflection/PlatformTypes.h"
#include "platform/render/StandIns.h"
#include "platform/scene/Engine.h"
#include "support/TempDir.h"

using namespace Platform;

namespace {

struct StandInsFixture : ::testing::Test {
  Engine engine{EngineOptions{{}, 1, true, RegisterPlatformTypes}};
  TempDir dir;
  StandIns standIns;

  void SetUp() override { Log::SetEchoToStderr(false); }
  void TearDown() override { Log::SetEchoToStderr(true); }

  bool Load(const std::string& text) {
    std::ofstream(dir.Path() / "standins.json") << text;
    return standIns.Load(dir.Path() / "standins.json");
  }
  SceneObject& Animated(const std::string& name, const std::string& controller, const std::string& tag = "Untagged") {
    SceneObject* object = engine.CreateObject(name);
    object->SetTag(tag);
    object->AddComponent<Animator>()->controller = controller;
    return *object;
  }
};

}  // namespace

TEST_F(StandInsFixture, TheFirstMatchingRuleNamesTheMeshWithFieldsFilledIn) {
  // Order decides: the narrower Enemy rule has to stand before the general Rival rule or it would
  // never be reached. A field name in braces is replaced by that field's value, so
  // "Rival_{controller}" becomes Rival_Rival.
  ASSERT_TRUE(Load(R"({"standIns": [
    {"component": "Animator", "field": "controller", "equals": "Rival", "tag": "Enemy", "mesh": "rival_angry"},
    {"component": "Animator", "field": "controller", "equals": "Rival", "mesh": "rival", "materials": ["Rival_{controller}"]},
    {"namePrefix": "Judge", "mesh": "judge"},
    {"component": "Animator", "mesh": "dancer_{controller}"}
  ]})"));
  // The Judge object also has an Animator and would fit the last rule as dancer_Male, but its name
  // prefix matches earlier.
  const struct {
    SceneObject& object;
    const char* mesh;
    std::vector<std::string> materials;
  } cases[] = {
      {Animated("Rival_1", "Rival", "Enemy"), "rival_angry", {}},
      {Animated("Rival_2", "Rival"), "rival", {"Rival_Rival"}},
      {Animated("Judge", "Male"), "judge", {}},
      {Animated("Girl_0", "Girl"), "dancer_Girl", {}},
  };
  for (const auto& each : cases) {
    StandIn found;
    ASSERT_TRUE(standIns.Match(each.object, engine.Types(), found)) << each.object.Name();
    EXPECT_EQ(found.mesh, each.mesh);
    EXPECT_EQ(found.materials, each.materials);
  }
  StandIn none;
  EXPECT_FALSE(standIns.Match(*engine.CreateObject("Plain"), engine.Types(), none));
}

TEST_F(StandInsFixture, BrokenRulesAreReportedAndSkippedAndABrokenFileIsRefused) {
  // The first rule lacks a mesh and the second a component, so only the third counts. Load still
  // succeeds because the file itself has the right shape.
  ASSERT_TRUE(Load(R"({"standIns": [{"component": "Animator"}, {"field": "controller", "mesh": "x"},
                                    {"namePrefix": "A", "mesh": "a"}]})"));
  EXPECT_EQ(standIns.RuleCount(), 1u);
  EXPECT_TRUE(Log::Contains("a rule needs a \"mesh\""));
  EXPECT_TRUE(Log::Contains("tests a field but names no component"));
  StandIns other;
  std::ofstream(dir.Path() / "bad.json") << R"({"rules": []})";
  EXPECT_FALSE(other.Load(dir.Path() / "bad.json"));
  EXPECT_EQ(other.RuleCount(), 0u);
}
