/*
 * Drives touches through a running engine and checks which buttons they press and how far they
 * scroll a view. The fixture builds the scene in SetUp and lets a frame pass, so the rectangles
 * are laid out before a test begins. A test then calls Tap or Touch with a point from At; Touch
 * queues one event and steps the engine, and the button listeners raise the counters that the test
 * compares. Counters run on through a test, so an expected value includes earlier taps.
 */
#include <gtest/gtest.h>

#include "platform/input/InputSystem.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"

using namespace Platform;

namespace {

// A canvas on the default 640 x 1136 screen: a button in the middle, a
// scroll view of two buttons below it.
struct UiPointerTest : ::testing::Test {
  Engine engine{EngineOptions{{}, 1, true, RegisterUiTypes}};
  SceneObject* canvas = nullptr;
  int middle = 0, first = 0, second = 0;

  void SetUp() override {
    canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    AddButton("Middle", canvas, {0, 200}, {200, 100}, middle);
    RectNode* view = Add("View", canvas, {0, -200}, {300, 200});
    RectNode* content = Add("Content", &view->Object(), {0, 0}, {300, 600});
    // Hung by its top edge from the window's top, at y -100 from the screen's centre. The
    // content's 600 units then reach down to -700 while the window ends at -300, which leaves 400
    // to scroll.
    content->SetAnchors({0.5f, 1});
    content->SetPivot({0.5f, 1});
    view->Object().AddComponent<ScrollView>()->content = content;
    // The first fills the top of the window, the second lies below it, out of sight.
    AddButton("First", &content->Object(), {0, 200}, {300, 180}, first);
    AddButton("Second", &content->Object(), {0, -200}, {300, 180}, second);
    engine.Step(1.0f / 60);
  }
  RectNode* Add(const char* name, SceneObject* parent, Vec2 at, Vec2 size) {
    SceneObject* object = engine.CreateObject(name, &parent->GetNode());
    RectNode* rect = RectNode::Ensure(*object);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(at);
    return rect;
  }
  Button* AddButton(const char* name, SceneObject* parent, Vec2 at, Vec2 size, int& clicks) {
    RectNode* rect = Add(name, parent, at, size);
    rect->Object().AddComponent<Image>();
    Button* button = rect->Object().AddComponent<Button>();
    button->onClick.AddListener([&clicks] { ++clicks; });
    return button;
  }
  // Screen point of a spot relative to the screen's centre.
  static Vec2 At(float x, float y) { return {320 + x, 568 + y}; }
  // An empty string from QueueTouch means the event was accepted. A failed assertion leaves just
  // this helper, and the test goes on.
  void Touch(TouchPhase phase, Vec2 at) {
    ASSERT_EQ(InputSystem::Of(engine).QueueTouch({0, phase, at}), "");
    engine.Step(1.0f / 60);
  }
  void Tap(Vec2 at) {
    Touch(TouchPhase::Began, at);
    Touch(TouchPhase::Ended, at);
  }
};

}  // namespace

TEST_F(UiPointerTest, ATapPressesTheTopmostButtonUnderItAndOnlyWhereItIsSeen) {
  Tap(At(0, 200));
  EXPECT_EQ(middle, 1);
  Tap(At(200, 200));
  EXPECT_EQ(middle, 1) << "beside the button";

  Tap(At(0, -150));
  EXPECT_EQ(first, 1);
  Tap(At(0, -350));
  EXPECT_EQ(second, 0) << "below the scroll view's window the content is not there";

  // Lifted off the button: nothing.
  Touch(TouchPhase::Began, At(0, 200));
  // The button's top edge is at y 250, so 300 is above it.
  Touch(TouchPhase::Moved, At(0, 300));
  Touch(TouchPhase::Ended, At(0, 300));
  EXPECT_EQ(middle, 1);

  // An image drawn over the button takes the tap; a see-through one, or one
  // that is no touch target, lets it by.
  RectNode* cover = Add("Cover", canvas, {0, 200}, {400, 400});
  Image* image = cover->Object().AddComponent<Image>();
  engine.Step(1.0f / 60);
  Tap(At(0, 200));
  EXPECT_EQ(middle, 1);
  image->raycastTarget = false;
  Tap(At(0, 200));
  EXPECT_EQ(middle, 2);
  image->raycastTarget = true;
  // The image is a raycast target again, so the alpha of 0 alone must let the tap through.
  image->color.a = 0;
  Tap(At(0, 200));
  EXPECT_EQ(middle, 3);
}

TEST_F(UiPointerTest, ADragOverAScrollViewScrollsItAndPressesNothing) {
  auto* scroll = engine.FindByPath("Canvas/View")->GetComponent<ScrollView>();
  Touch(TouchPhase::Began, At(0, -150));
  for (int y = -140; y <= 100; y += 20) Touch(TouchPhase::Moved, At(0, static_cast<float>(y)));
  Touch(TouchPhase::Ended, At(0, 100));
  EXPECT_EQ(first, 0);
  // The finger goes from -150 to 100, 250 units of the 400 that can scroll: 1 - 0.625 = 0.375.
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1 - 250.0f / 400, 0.05f) << "the content followed the finger up";
  // Second has risen from -690..-510 to about -440..-260, so its top strip shows above the
  // window's lower edge at -300.
  Tap(At(0, -285));
  EXPECT_EQ(second, 1) << "scrolled into the window";

  float position = scroll->VerticalNormalizedPosition();
  scroll->SetEnabled(false);
  Touch(TouchPhase::Began, At(0, -290));
  for (int y = -280; y <= -200; y += 20) Touch(TouchPhase::Moved, At(0, static_cast<float>(y)));
  Touch(TouchPhase::Ended, At(0, -200));
  EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), position) << "a frozen view does not scroll";
}
