/*
 * Checks material slots, particle playback, the material file and the lean of a running figure.
 * The component tests use an engine whose registry holds the render types, so the same component
 * can be reached by typed pointer, by content JSON and by reflection. Effects move on only by the
 * time a test passes to the engine, so the test decides how much of an effect has run. The last
 * two tests need no engine and call the library and the motion code directly.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/scene/ContentLoader.h"
#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/ProceduralMotion.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Renderer.h"
#include "support/TempDir.h"

using namespace Platform;

namespace {

struct RenderFixture : ::testing::Test {
  // The registration function is what makes "ParticleEffect" in content and Find("Renderer")
  // resolvable by name.
  Engine engine{EngineOptions{{}, 1, true, RegisterRenderTypes}};
  void SetUp() override { Log::SetEchoToStderr(false); }
  void TearDown() override { Log::SetEchoToStderr(true); }
};

}  // namespace

TEST_F(RenderFixture, MaterialSlotsAreSetByIndexOrAllAtOnceAndSurviveAClone) {
  SceneObject* model = engine.CreateTemplate("Model");
  auto* renderer = model->AddComponent<Renderer>();
  renderer->SetMaterials({"Body", "Hair_0"});
  renderer->SetMaterial(1, "Hair_3");
  EXPECT_EQ(renderer->GetMaterial(1), "Hair_3");
  // Slots count from 0, so two materials fill slots 0 and 1. Index 2 is refused with a log line
  // instead of growing the list.
  renderer->SetMaterial(2, "Nowhere");
  EXPECT_EQ(renderer->materials, (std::vector<std::string>{"Body", "Hair_3"})) << "no slot 2: nothing changes";
  EXPECT_TRUE(Log::Contains("no material slot 2 (2 slots)"));
  // Reading outside the slots gives an empty name and does not throw.
  EXPECT_EQ(renderer->GetMaterial(-1), "");

  // The last slot replaced, as a skin switch does, on a one-slot renderer too.
  auto* single = engine.CreateObject("Single")->AddComponent<Renderer>();
  single->materials = {"Skin_0"};
  std::vector<std::string> swapped = single->materials;
  swapped.back() = "Skin_2";
  single->SetMaterials(swapped);
  EXPECT_EQ(single->materials, std::vector<std::string>{"Skin_2"});

  SceneObject* copy = engine.Clone(*model);
  EXPECT_EQ(copy->GetComponent<Renderer>()->materials, (std::vector<std::string>{"Body", "Hair_3"}));
  const ClassInfo* info = engine.Types().Find("Renderer");
  ASSERT_NE(info, nullptr);
  // Calls the setter by name with its arguments as a JSON array: slot 0, then the material. Only
  // the clone's first slot changes, so reading the field back gives Gold beside the Hair_3 it was
  // cloned with.
  OpResult set = info->FindOp("SetMaterial")->invoke(copy->GetComponent<Renderer>(), Json::array({0, "Gold"}), {});
  EXPECT_TRUE(set.ok);
  EXPECT_EQ(info->FindField("materials")->get(copy->GetComponent<Renderer>(), {}), Json::array({"Gold", "Hair_3"}));
}

TEST_F(RenderFixture, AParticleEffectPlaysWhenShownAndAOneShotCanHideItself) {
  ContentLoader loader(engine);
  ASSERT_TRUE(loader.Build(Json::parse(R"([
      {"name": "Best", "active": false, "components": [{"type": "ParticleEffect"}]},
      {"name": "Splash", "active": false,
       "components": [{"type": "ParticleEffect", "fields": {"looping": false, "duration": 0.5, "hideWhenDone": true}}]}
  ])"),
                           nullptr, "fixture"));
  SceneObject* best = engine.FindByPath("Best");
  SceneObject* splash = engine.FindByPath("Splash");
  best->SetActive(true);
  splash->SetActive(true);
  EXPECT_TRUE(best->GetComponent<ParticleEffect>()->IsPlaying());
  // 40 frames of 1/60 s make about 0.67 s, which is past the 0.5 s duration of the splash.
  engine.Advance(40, 1.0f / 60);
  EXPECT_TRUE(best->GetComponent<ParticleEffect>()->IsPlaying()) << "a looping effect goes on";
  EXPECT_FALSE(splash->ActiveSelf()) << "hidden once its half second is over";
  EXPECT_FALSE(splash->GetComponent<ParticleEffect>()->IsPlaying());
  splash->SetActive(true);
  EXPECT_TRUE(splash->GetComponent<ParticleEffect>()->IsPlaying()) << "plays again when shown again";
}

TEST(RenderMaterials, TheLibraryReadsTheSkiesAndReportsBadEntries) {
  MaterialLibrary library;
  ASSERT_TRUE(library.Load(ContentLoader::ContentDir() / "materials.json"));
  const Material* beach = library.Find("Sky_Beach");
  ASSERT_NE(beach, nullptr);
  EXPECT_EQ(beach->colors.at("bottom"), (Color{1.0f, 0.85f, 0.6f, 1}));
  EXPECT_EQ(library.Find("Sky_Mars"), nullptr);

  TempDir dir;
  // One good entry, one whose colour is text and one without a name, so both complaints can be
  // checked beside an entry that must survive.
  std::ofstream(dir.Path() / "bad.json") << R"({"materials": [{"name": "Red", "color": [1, 0, 0]},
                                                  {"name": "Broken", "color": "red"}, {"color": [0, 0, 1]}]})";
  Log::SetEchoToStderr(false);
  // False here means that something was reported, not that nothing was loaded.
  EXPECT_FALSE(library.Load(dir.Path() / "bad.json"));
  // Put back by hand, because this test does not use the fixture that restores it.
  Log::SetEchoToStderr(true);
  EXPECT_NE(library.Find("Red"), nullptr) << "what can be read is read";
  EXPECT_TRUE(Log::Contains("Broken.color"));
  EXPECT_TRUE(Log::Contains("a material needs a \"name\""));
}

// Steering turns her off her path; her body leans into that side, as into
// a curve, and only while she runs.
TEST(RenderMotion, ARunnerLeansIntoTheSideSheSteersTo) {
  // Turns the up vector by the pose and takes its x: 0 when upright, positive when leaning right,
  // negative when leaning left. For a purely sideways lean this is the sine of the angle, so 0.2
  // is about 11.5 degrees.
  auto tilt = [](std::string_view state, float yaw) {
    return ProceduralMotion::For(state, 0, yaw).rotation.Rotate({0, 1, 0}).x;
  };
  // Pins down the sign the later checks rely on: forward turned by 30 degrees has x = sin 30 =
  // 0.5, well above the 0.3 asked for.
  Vec3 ahead = Quat::FromEuler({0, 30, 0}).Rotate({0, 0, 1});
  ASSERT_GT(ahead.x, 0.3f) << "a positive turn faces her right";
  EXPECT_GT(tilt("Running", 30), 0.2f);
  EXPECT_LT(tilt("Running", -30), -0.2f);
  // 330 - 360 = -30, so the angle has to be wrapped before it sets the lean. Taken as it stands,
  // it would not count as a small turn to the left.
  EXPECT_LT(tilt("Running", 330), -0.2f) << "the same turn, written the other way round";
  EXPECT_NEAR(tilt("Running", 0), 0, 1e-4f);
  EXPECT_NEAR(tilt("Running", 180), 0, 1e-4f) << "turned round to face the player is no lean";
  EXPECT_NEAR(tilt("Idle", 30), 0, 1e-4f);
}
