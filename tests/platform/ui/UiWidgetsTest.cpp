/*
 * Exercises text measuring, sprites, buttons, text input and the camera separately, with an engine
 * that knows the UI types and a small Counter component. The tests set fields or load a short
 * scene from JSON, call the widget directly and read back its state or what its listeners
 * recorded. Messages are checked through the shared log, which the fixture empties before a test
 * and keeps off stderr while it runs.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/scene/ContentLoader.h"
#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/ui/Button.h"
#include "platform/camera/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/Utf8.h"
#include "support/TempDir.h"

using namespace Platform;

namespace {

// Counts what reaches it through the registry or directly.
class Counter : public Component {
 public:
  int clicks = 0;
  std::string last;
  void Count() { ++clicks; }
  void Note(const std::string& what) { last = what; }
  // Makes both methods callable by name, which the "op" entries of the JSON scenes below rely on.
  static void Reflect(ClassBuilder<Counter>& c) { c.Op("Count", &Counter::Count).Op("Note", &Counter::Note); }
};

struct UiWidgetsTest : ::testing::Test {
  // The log is shared by the tests, so earlier lines are taken out before a test counts its own.
  // The engine is a member and exists before SetUp runs, so lines from its construction go too.
  void SetUp() override {
    Log::SetEchoToStderr(false);
    Log::TakeLines();
  }
  void TearDown() override { Log::SetEchoToStderr(true); }

  Engine engine{EngineOptions{{}, 1, true, [](TypeRegistry& r) {
                                RegisterUiTypes(r);
                                r.RegisterComponent<Counter>("Counter");
                              }}};
};

int Count(const std::string& fragment) {
  int found = 0;
  for (const LogLine& line : Log::PeekLines()) found += line.text.find(fragment) != std::string::npos ? 1 : 0;
  return found;
}

}  // namespace

TEST(Utf8Test, CountsUtf16UnitsAndSurvivesMalformedBytes) {
  struct Case {
    std::string text;
    std::size_t units;
  };
  // A byte that is not valid UTF-8 counts as one unit: a, FF and b make 3. That literal is split
  // before the b, which would otherwise be read as part of the hex escape.
  const Case cases[] = {
      {"", 0},
      {"abc", 3},
      {"广告准备中", 5},
      {"\xF0\x9F\x98\x80", 2},  // one emoji: a surrogate pair
      {"a\xFF"
       "b",
       3},
      {"\xE5\xB9", 2},  // stray and cut-off bytes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8::Utf16Length(c.text), c.units) << c.text;
    // Malformed bytes need not come back as they were, so the round trip is compared with the
    // first decoding and not with the original text.
    EXPECT_EQ(Utf8::Decode(Utf8::Encode(Utf8::Decode(c.text))), Utf8::Decode(c.text));
  }
}

TEST_F(UiWidgetsTest, TextMeasuresWithTheFontAndWrapsAtWordsOrWideCharacters) {
  const Font& font = Resources::Of(engine).LoadFont("");
  ASSERT_FALSE(font.IsFallback()) << "a CJK font should be installed (fonts-wqy-microhei)";
  EXPECT_GT(font.Advance(U'广', 30), font.Advance(U'i', 30));
  EXPECT_NEAR(font.Advance(U'广', 30), 30, 1.5f) << "a CJK character is about an em wide";

  float word = TextLayout::Measure(font, "hello", 30, 0).x;
  // A width of 2.2 words holds two words and the space between them, but not three words.
  auto lines = TextLayout::Lines(font, "hello hello hello", 30, word * 2.2f);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, U"hello hello");
  EXPECT_EQ(lines[1].text, U"hello");
  // A width of 3.5 characters takes three, so seven split into 3, 3 and 1.
  EXPECT_EQ(TextLayout::Lines(font, "广告准备中广告", 30, 30 * 3.5f).size(), 3u) << "wide characters break anywhere";
  // A width of 0 sets no limit, so the two line breaks alone divide the text, and the empty line
  // between them counts.
  EXPECT_EQ(TextLayout::Lines(font, "one\n\ntwo", 30, 0).size(), 3u);
  EXPECT_EQ(TextLayout::Measure(font, "", 30, 100), (Vec2{0, 0}));
}

TEST_F(UiWidgetsTest, WithoutFontFilesTextIsMeasuredWithFixedAdvancesAndSaysSo) {
  TempDir content;
  std::filesystem::create_directories(content.Path() / "ui");
  // The stream is a temporary, closed at the end of this statement, so the file is complete when
  // Resources is made.
  std::ofstream(content.Path() / "ui" / "fonts.json") << R"({"fonts": {"Arial.ttf": ["/nowhere/font.ttf"]}})";
  Resources resources(content.Path());
  const Font& font = resources.LoadFont("Arial.ttf");
  EXPECT_TRUE(font.IsFallback());
  EXPECT_TRUE(Log::Contains("no usable font file (tried: /nowhere/font.ttf)"));
  // At size 20 a narrow character takes half the size and a wide one all of it, 40 together.
  EXPECT_FLOAT_EQ(TextLayout::Measure(font, "ab广", 20, 0).x, 10 + 10 + 20);
  EXPECT_EQ(&resources.LoadFont("Comic.ttf"), &font) << "an unknown font is the default one";
  EXPECT_TRUE(Log::Contains("unknown font \"Comic.ttf\""));
}

TEST_F(UiWidgetsTest, AMissingSpriteIsAPlaceholderLoggedOnce) {
  auto* image = engine.CreateObject("Picture")->AddComponent<Image>();
  image->SetSprite("out_ui_kuang");
  ASSERT_NE(image->GetSprite(), nullptr);
  EXPECT_FALSE(image->GetSprite()->missing);
  EXPECT_TRUE(image->GetSprite()->HasBorder());
  image->SetSprite("no_such_picture");
  // The result is dropped on purpose: this request may log the missing sprite, the next one must
  // not log it again.
  image->GetSprite();
  const Sprite* placeholder = image->GetSprite();
  ASSERT_NE(placeholder, nullptr);
  EXPECT_TRUE(placeholder->missing);
  EXPECT_EQ(placeholder->name, "no_such_picture");
  EXPECT_GT(placeholder->width, 0);
  EXPECT_EQ(Count("missing sprite \"no_such_picture\""), 1);
}

TEST_F(UiWidgetsTest, AButtonRunsSceneBindingsThenCodeHandlersAndNothingWhenItMayNot) {
  Json scene = Json::parse(R"([
    {"name": "Target", "components": [{"type": "Counter"}]},
    {"name": "Start", "components": [{"type": "RectNode"}, {"type": "Button", "fields": {"onClick": [
      {"target": {"path": "Target", "type": "Counter"}, "op": "Count"},
      {"target": {"path": "Target", "type": "Counter"}, "op": "Note", "args": ["bound"]}]}}]}
  ])");
  ContentLoader loader(engine);
  ASSERT_TRUE(loader.Build(scene, nullptr, "test")) << (loader.Errors().empty() ? "" : loader.Errors().front());
  auto* counter = engine.FindByPath("Target")->GetComponent<Counter>();
  auto* button = engine.FindByPath("Start")->GetComponent<Button>();
  std::vector<std::string> order;
  // The word "bound" is stored by the scene's Note binding, so finding it here proves that the
  // bindings ran before the code handlers.
  auto first = button->onClick.AddListener([&] { order.push_back("first:" + counter->last); });
  button->onClick.AddListener([&] { order.push_back("second"); });
  button->Click();
  EXPECT_EQ(counter->clicks, 1);
  EXPECT_EQ(order, (std::vector<std::string>{"first:bound", "second"}));

  button->onClick.RemoveListener(first);
  button->interactable = false;
  button->Click();
  EXPECT_EQ(counter->clicks, 1) << "not interactable";
  button->interactable = true;
  button->Click();
  EXPECT_EQ(order.back(), "second");
  EXPECT_EQ(order.size(), 3u);
  // Takes away the code handlers but not the scene's bindings, which is why the last click still
  // brings the counter to 3.
  button->onClick.RemoveAllListeners();

  // A handler that is a method of a destroyed component is skipped.
  auto* other = engine.CreateObject("Other")->AddComponent<Counter>();
  button->onClick.AddListener(other, &Counter::Count);
  engine.Destroy(&other->Object());
  engine.Step(1.0f / 60);
  button->Click();
  EXPECT_EQ(counter->clicks, 3);
}

TEST_F(UiWidgetsTest, BadClickBindingsAreRefusedWhenLoaded) {
  Json scene = Json::parse(R"([
    {"name": "Target", "components": [{"type": "Counter"}]},
    {"name": "Start", "components": [{"type": "Button", "fields": {"onClick": [
      {"target": {"path": "Target", "type": "Counter"}, "op": "Explode"}]}}]}
  ])");
  ContentLoader loader(engine);
  loader.Build(scene, nullptr, "test");
  ASSERT_FALSE(loader.Errors().empty());
  EXPECT_NE(loader.Errors().front().find("Counter has no operation \"Explode\""), std::string::npos);
}

TEST_F(UiWidgetsTest, ATextInputKeepsOneLineWithinItsLimitAndTellsTheEndOfEdit) {
  auto* input = engine.CreateObject("Level")->AddComponent<TextInput>();
  auto* label = engine.CreateObject("Label")->AddComponent<Text>();
  input->textComponent = label;
  input->characterLimit = 4;
  std::string ended;
  input->onEndEdit.AddListener([&](const std::string& text) { ended = text; });
  // The line break is dropped before the limit applies: 123456 cut to 4 is 1234, while cutting
  // first would leave 123.
  input->text = "12\n3456";
  input->EndEdit();
  EXPECT_EQ(ended, "1234");
  EXPECT_EQ(label->text, "1234");
}

TEST_F(UiWidgetsTest, TheCameraProjectsWorldPointsOntoTheScreen) {
  auto* camera = engine.CreateObject("Camera")->AddComponent<Camera>();
  camera->GetNode().SetLocalPosition({0, 0, -10});
  EXPECT_EQ(Camera::Main(), camera);
  Vec3 ahead = camera->WorldToScreenPoint({0, 0, 0});
  EXPECT_NEAR(ahead.x, 320, 1e-3f);
  EXPECT_NEAR(ahead.y, 568, 1e-3f);
  EXPECT_NEAR(ahead.z, 10, 1e-3f);
  // At 60 degrees, tan(30) * depth above the axis is the top of the screen.
  Vec3 top = camera->WorldToScreenPoint({0, 10 * std::tan(30 * kDegToRad), 0});
  // The point is about 5.77 above the axis, which makes up half the screen's height: 568 + 568 =
  // 1136.
  EXPECT_NEAR(top.y, 1136, 1e-2f);
  camera->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), nullptr);
}
