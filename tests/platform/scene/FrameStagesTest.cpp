/*
 * Checks the order of the stages within a frame and that data passes through them in a single
 * step. A scripted backend hands touches and a screen size to the engine when polled and keeps the
 * frame it is given to present. One step must therefore carry the input to the components and the
 * UI, and the tweened scene to the picture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

using namespace Platform;

namespace {

// A window stand-in: scripted input, and a trace of what the engine asked.
class ScriptedBackend : public Backend {
 public:
  // Used without a check by PollInput and Present, so it must be set before the engine's first
  // step.
  std::vector<std::string>* trace = nullptr;
  std::vector<TouchEvent> nextTouches;
  Vec2 nextScreen;
  // A copy of the last frame, so that it can be looked at after Step has returned.
  RenderFrame presented;

  std::string_view Name() const override { return "window"; }
  // Exchanging hands the scripted input over once. Later polls deliver no touches, as if the
  // script had run out, instead of repeating the same touch in every frame.
  void PollInput(InputFrame& out) override {
    trace->push_back("poll");
    out.touches = std::exchange(nextTouches, {});
    out.screenSize = std::exchange(nextScreen, {});
  }
  bool WantsFrames() const override { return true; }
  void Present(const RenderFrame& frame) override {
    trace->push_back("present");
    presented = frame;
  }
  void Audio(const AudioRequest&) override {}
  // Reports success without writing a file.
  bool Screenshot(const std::filesystem::path&, std::string&) override { return true; }
  void Vibrate(std::string_view, std::span<const int>) override {}
};

// Notes, in its per-frame step, the touches it sees.
class Watcher : public Component {
 public:
  std::vector<std::string>* trace = nullptr;
  void OnFrame() override {
    trace->push_back("frame, touches " + std::to_string(InputSystem::Of(GetEngine()).TouchCount()));
  }
};

}  // namespace

// The order carries meaning: input precedes the components that read it, and tweens, cameras and
// layout come before present so that their results show in the same frame.
TEST(FrameStagesTest, TheStagesRunInTheirFixedOrder) {
  Engine engine;
  EXPECT_EQ(engine.StageNames(), (std::vector<std::string>{"input", "physics", "components", "tweens", "animation",
                                                           "cameras", "ui layout", "present"}));
}

TEST(FrameStagesTest, InputComesBeforeTheComponentsAndThePresentedFrameShowsTheTweenedScene) {
  std::vector<std::string> trace;
  auto owned = std::make_unique<ScriptedBackend>();
  // Taken before ownership moves to the engine. The object itself stays where it is on the heap,
  // so the reference holds as long as the engine does.
  ScriptedBackend& backend = *owned;
  backend.trace = &trace;
  Engine engine({}, std::move(owned));
  EXPECT_EQ(&engine.GetBackend(), &backend);

  SceneObject* box = engine.CreateObject("Box");
  auto* renderer = box->AddComponent<Renderer>();
  renderer->mesh = "Cube";
  renderer->materials = {"Red"};
  box->AddComponent<Watcher>()->trace = &trace;
  // From x = 0 to 4 in one second at a steady pace, so the half-second step below ends at x = 2.
  // With another ease the halfway value could differ.
  Tween::LocalMoveX(box, 4, 1.0f).SetEase(Ease::Linear);

  SceneObject* canvas = engine.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  SceneObject* label = engine.CreateObject("Label", &canvas->GetNode());
  RectNode::Ensure(*label);
  label->AddComponent<Text>()->SetText("Hi");
  // Set up like the label apart from being hidden, so the frame's UI list must hold the text
  // alone.
  SceneObject* hidden = engine.CreateObject("Hidden", &canvas->GetNode());
  RectNode::Ensure(*hidden);
  hidden->AddComponent<Image>();
  hidden->SetActive(false);

  backend.nextTouches = {{0, TouchPhase::Began, {10, 20}}};
  backend.nextScreen = {800, 600};
  engine.Step(0.5f);

  // One touch counted in the component's step shows that polling came first, and that its result
  // was already in the input system.
  EXPECT_EQ(trace, (std::vector<std::string>{"poll", "frame, touches 1", "present"}));
  EXPECT_EQ(UiSystem::Of(engine).ScreenSize(), (Vec2{800, 600}));
  const RenderFrame& frame = backend.presented;
  ASSERT_EQ(frame.meshes.size(), 1u);
  EXPECT_EQ(frame.meshes[0].object, "Box");
  EXPECT_EQ(frame.meshes[0].mesh, "Cube");
  // Element 12 of the world matrix holds the x position.
  EXPECT_FLOAT_EQ(frame.meshes[0].world[12], 2) << "the tween's step of this frame is in the picture";
  ASSERT_EQ(frame.ui.size(), 1u) << "hidden widgets are not drawn";
  EXPECT_EQ(frame.ui[0].kind, UiDrawKind::Text);
  EXPECT_EQ(frame.ui[0].text, "Hi");
  EXPECT_EQ(frame.screenSize, (Vec2{800, 600}));
}
