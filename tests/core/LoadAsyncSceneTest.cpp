/*
 * Checks the loading screen in two ways: ShowProgress is fed reported values directly, and then a
 * loading scene is stepped frame by frame until the next scene has replaced it.
 */
#include <gtest/gtest.h>

#include "core/LoadAsyncScene.h"
#include "platform/scene/Engine.h"

TEST(LoadAsyncSceneTest, ProgressShowsAsAPercentThatFillsAtNinetyPercentLoaded) {
  Platform::Engine engine;
  Platform::SceneObject* label = engine.CreateObject("Label");
  auto* text = label->AddComponent<Platform::Text>();
  auto* bar = engine.CreateObject("Bar")->AddComponent<Platform::Slider>();
  auto* loader = label->AddComponent<LoadAsyncScene>();
  loader->progress = text;
  loader->slider = bar;
  struct Case {
    float reported;
    const char* label;
    float bar;
    bool activates;
  };
  // The reported value is divided by 0.9 and capped at 1. So 0.45 fills half the bar, and 0.899
  // gives 0.9989, shown as 99 because the percentage is cut off and not rounded. The next scene
  // may be activated from 0.9 on.
  for (const Case& c : {Case{0.0f, "0 %", 0.0f, false}, Case{0.45f, "50 %", 0.5f, false},
                        Case{0.899f, "99 %", 0.899f / 0.9f, false}, Case{0.9f, "100 %", 1.0f, true},
                        Case{1.0f, "100 %", 1.0f, true}}) {
    EXPECT_EQ(loader->ShowProgress(c.reported), c.activates) << c.reported;
    EXPECT_EQ(text->GetText(), c.label) << c.reported;
    EXPECT_FLOAT_EQ(bar->value, c.bar) << c.reported;
  }
}

TEST(LoadAsyncSceneTest, TheLoadingSceneHandsOverToTheNextScene) {
  Platform::Engine engine;
  engine.Types().RegisterComponent<LoadAsyncScene>("LoadAsyncScene");
  engine.RegisterScene("Next", [](Platform::Engine& e) { e.CreateObject("Arrived"); });
  engine.RegisterScene("Loading", [](Platform::Engine& e) {
    e.CreateObject("Bar")->AddComponent<Platform::Slider>();
    Platform::SceneObject* label = e.CreateObject("Label");
    label->AddComponent<Platform::Text>();
    label->AddComponent<LoadAsyncScene>()->nextSceneName = "Next";
  });
  engine.LoadScene("Loading");
  std::vector<std::string> labels;
  // The frame limit makes a hand-over that never happens fail the assertion below instead of
  // looping forever.
  for (int frame = 0; frame < 20 && engine.FindByPath("Arrived") == nullptr; ++frame) {
    engine.Step(1.0f / 60);
    // The next scene has no text, so nothing is recorded once the loading scene is gone.
    if (auto* text = engine.FindFirst<Platform::Text>()) labels.push_back(text->GetText());
  }
  ASSERT_NE(engine.FindByPath("Arrived"), nullptr);
  EXPECT_EQ(engine.LoadedSceneNames(), std::vector<std::string>{"Next"});
  ASSERT_FALSE(labels.empty());
  EXPECT_EQ(labels.back(), "100 %");
  // stoi stops at the space before the percent sign, so labels compare as numbers; as strings,
  // "100 %" would sort before "50 %".
  for (std::size_t i = 1; i < labels.size(); ++i) EXPECT_LE(std::stoi(labels[i - 1]), std::stoi(labels[i]));
}
