/*
 * Checks the short message popup: the first Show builds its canvas, box and text, and later calls
 * reuse them with a new message. The box is sized after the message's length, grows from half
 * size, and hides 1.5 s after the latest Show. Tests reach the panel through HintPanel::Instance()
 * and step the engine themselves, on the unscaled clock, because the popup has to work while the
 * game is paused.
 */
#include <gtest/gtest.h>

#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "publisher/AdFakes.h"
#include "screens/HintPanel.h"

using namespace Platform;

namespace {

constexpr float kFrame = 0.05f;

struct HintPanelTest : ::testing::Test {
  void SetUp() override {
    Log::SetEchoToStderr(false);
    // Empties the log of lines left by earlier tests, so a search for a message sees this test's
    // lines alone.
    Log::TakeLines();
  }
  // The echo setting is shared by the whole process, so it has to be put back for the tests that
  // follow.
  void TearDown() override { Log::SetEchoToStderr(true); }

  // Steps until the unscaled clock has moved on by that much.
  void Wait(double seconds) {
    // The slack of a microsecond absorbs rounding in the summed clock; without it 0.3 s could take
    // seven frames instead of six.
    double until = engine.GetTime().unscaledTime + seconds - 1e-6;
    while (engine.GetTime().unscaledTime < until) engine.Step(kFrame);
  }
  SceneObject* Box() const { return HintPanel::Instance()->ImageBox.Get(); }
  int ObjectCount() const {
    int count = 0;
    engine.ForEachObject([&](SceneObject&) { ++count; });
    return count;
  }

  // GoogleTest creates a new fixture object for each test, so each starts with its own engine and
  // the popup has to be built again.
  Engine engine{GameTypesOptions()};
};

}  // namespace

TEST_F(HintPanelTest, TheFirstMessageBuildsCanvasBoxAndTextAndLaterOnesBuildNothing) {
  HintPanel::Instance()->Show("爱心不足");
  SceneObject* panel = engine.FindByPath("(singleton)HintPanel");
  ASSERT_NE(panel, nullptr);
  SceneObject* cansas = engine.FindByPath("(singleton)HintPanel/Cansas");
  SceneObject* box = engine.FindByPath("(singleton)HintPanel/Cansas/Image");
  SceneObject* label = engine.FindByPath("(singleton)HintPanel/Cansas/Image/Text");
  ASSERT_TRUE(cansas && box && label);
  EXPECT_EQ(cansas->GetComponent<Canvas>()->sortingOrder, 20000);
  auto* scaler = cansas->GetComponent<CanvasScaler>();
  EXPECT_EQ(scaler->uiScaleMode, ScaleMode::ScaleWithScreenSize);
  EXPECT_EQ(scaler->referenceResolution, (Vec2{640, 1136}));
  auto* group = box->GetComponent<VerticalLayoutGroup>();
  EXPECT_EQ(group->padding, (RectOffset{10, 10, 5, 5}));
  auto* image = box->GetComponent<Image>();
  EXPECT_EQ(image->sprite, "out_ui_kuang");
  EXPECT_EQ(image->type, ImageType::Sliced);
  EXPECT_EQ(image->color, (Color{0.3962264f, 0.25979f, 0.25979f, 1}));
  auto* text = label->GetComponent<Text>();
  EXPECT_EQ(text->text, "爱心不足");
  EXPECT_EQ(text->fontSize, 30);
  EXPECT_EQ(text->alignment, TextAnchor::MiddleCenter);
  EXPECT_EQ(HintPanel::Instance()->ImageTer.Get(), box->GetComponent<ContentSizeFitter>());
  EXPECT_EQ(HintPanel::Instance()->TextTer.Get(), label->GetComponent<ContentSizeFitter>());
  EXPECT_FALSE(Log::Contains("missing sprite")) << "the frame picture is one of our resources";

  // Counts the objects of the whole engine, so a second canvas, box or label would show up
  // wherever it was made.
  int made = ObjectCount();
  engine.Step(kFrame);
  HintPanel::Instance()->Show("钻石不足");
  EXPECT_EQ(ObjectCount(), made);
  EXPECT_EQ(text->text, "钻石不足");
}

TEST_F(HintPanelTest, UpToSeventeenUtf16UnitsTheBoxFitsTheTextBeyondItIs500Wide) {
  struct Case {
    const char* message;
    bool fixedWidth;
  };
  // The limit is measured in UTF-16 units, not bytes or characters. Seventeen Chinese characters
  // take 51 bytes in UTF-8 and still fit; sixteen plus the emoji are seventeen characters but 18
  // units, which is too long.
  const Case cases[] = {
      {"一二三四五六七八九十一二三四五六七", false},
      {"一二三四五六七八九十一二三四五六七八", true},
      {"aaaaaaaaaaaaaaaaa", false},
      {"一二三四五六七八九十一二三四五六\xF0\x9F\x98\x80", true},  // 16 characters and a surrogate pair
      {"广告准备中", false},
  };
  // The same box serves all the cases, alternating between fitted and fixed width, so a fit mode
  // left over from the previous message would fail the next one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    HintPanel::Instance()->Show(c.message);
    // Sizes are read after a frame, once the layout has taken in the new text.
    engine.Step(kFrame);
    RectNode* box = Box()->GetComponent<RectNode>();
    Text* text = HintPanel::Instance()->text.Get();
    RectNode* label = text->GetComponent<RectNode>();
    float lineHeight = text->GetFont().LineHeight(30);
    if (c.fixedWidth) {
      EXPECT_NEAR(box->Size().x, 500, 0.01f);
      // The fixed 500 less the padding of 10 on the left and 10 on the right.
      EXPECT_NEAR(label->Size().x, 480, 0.01f);
      EXPECT_NEAR(label->Size().y, text->PreferredHeight(), 0.01f);
      EXPECT_GE(label->Size().y, 2 * lineHeight - 0.01f) << "a long message wraps";
      EXPECT_EQ(HintPanel::Instance()->ImageTer->horizontalFit, FitMode::Unconstrained);
      EXPECT_EQ(HintPanel::Instance()->TextTer->horizontalFit, FitMode::Unconstrained);
    } else {
      EXPECT_NEAR(label->Size().x, text->PreferredWidth(), 0.01f);
      EXPECT_NEAR(box->Size().x, text->PreferredWidth() + 20, 0.01f);
      EXPECT_NEAR(label->Size().y, lineHeight, 0.01f);
      EXPECT_EQ(HintPanel::Instance()->ImageTer->horizontalFit, FitMode::PreferredSize);
    }
    // Top and bottom padding of 5 each, whichever way the width was chosen.
    EXPECT_NEAR(box->Size().y, label->Size().y + 10, 0.01f);
    EXPECT_NEAR(box->ScreenRect().Center().x, 320, 0.5f) << "in the middle of the screen";
  }
}

// Two messages 0.3 s apart, with the game running and with it paused: the
// second starts over from half size and the box hides 1.5 s after it.
TEST_F(HintPanelTest, ASecondMessageRestartsThePopAndTheBoxHidesOnRealTime) {
  // Nothing is rebuilt between the passes, so the second one also shows that a hidden box can be
  // brought back by a new message.
  for (float timeScale : {1.0f, 0.0f}) {
    SCOPED_TRACE(timeScale);
    engine.SetTimeScale(timeScale);
    HintPanel::Instance()->Show("广告准备中");
    EXPECT_TRUE(Box()->ActiveSelf());
    EXPECT_FLOAT_EQ(Box()->GetNode().LocalScale().x, 0.5f);
    Wait(0.3);
    EXPECT_GT(Box()->GetNode().LocalScale().x, 0.5f) << "growing";
    HintPanel::Instance()->Show("广告播放失败");
    EXPECT_FLOAT_EQ(Box()->GetNode().LocalScale().x, 0.5f) << "starts over";
    Wait(1.0);
    EXPECT_NEAR(Box()->GetNode().LocalScale().x, 1, 0.06f) << "full size after a second";
    // Now 1.4 s after the second message and 1.7 s after the first, so the first one's hiding time
    // has passed without effect.
    Wait(0.4);
    EXPECT_TRUE(Box()->ActiveSelf()) << "the first message's end must not hide the second";
    EXPECT_LT(Box()->GetNode().LocalScale().x, 1);
    // At 1.55 s the second message's own 1.5 s are over.
    Wait(0.15);
    EXPECT_FALSE(Box()->ActiveSelf());
    EXPECT_FLOAT_EQ(Box()->GetNode().LocalScale().x, 0.5f);
    EXPECT_EQ(HintPanel::Instance()->text->text, "广告播放失败");
  }
}

TEST_F(HintPanelTest, ThePanelKeepsWorkingAfterASceneChange) {
  // The new scene is empty, so a box found after the load can only be the old one, carried over
  // the scene change.
  engine.RegisterScene("Other", [](Engine&) {});
  HintPanel::Instance()->Show("爱心不足");
  engine.LoadScene("Other");
  engine.Step(kFrame);
  ASSERT_NE(Box(), nullptr);
  HintPanel::Instance()->Show("钻石不足");
  EXPECT_TRUE(Box()->ActiveSelf());
  EXPECT_EQ(HintPanel::Instance()->text->text, "钻石不足");
}
