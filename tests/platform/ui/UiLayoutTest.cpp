/*
 * Lays out small UI trees in a real Engine and compares the resulting screen rectangles with
 * positions worked out by hand. Tests build a canvas and nodes with the fixture's helpers, then
 * step the engine or force a canvas update before they read a rectangle. Screen coordinates start
 * at the lower left with y pointing up, so the top edge of a rectangle is y + height. Many
 * expected numbers rest on the engine's default screen of 640 by 1136, whose middle is (320, 568).
 */
#include <gtest/gtest.h>

#include "platform/scene/ContentLoader.h"
#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/VerticalLayoutGroup.h"

using namespace Platform;

namespace {

struct UiLayoutTest : ::testing::Test {
  Engine engine{EngineOptions{{}, 1, true, RegisterUiTypes}};

  // Inside the fixture and its tests this method hides the class of the same name, so the class is
  // written Platform::Canvas where it is used as a type. Before "::" functions are ignored, so
  // Canvas::ForceUpdateCanvases still finds the class.
  SceneObject* Canvas(const char* name = "Canvas") {
    SceneObject* object = engine.CreateObject(name);
    object->AddComponent<Platform::Canvas>();
    return object;
  }
  // The size delta is the node's real size only while its anchors coincide. Tests that pull the
  // anchors apart pass a negative size, which then works as an inset.
  RectNode* Add(const char* name, SceneObject* parent, Vec2 size) {
    SceneObject* object = engine.CreateObject(name, &parent->GetNode());
    RectNode* rect = RectNode::Ensure(*object);
    rect->SetSizeDelta(size);
    return rect;
  }
  // A 300 px window onto 900 px of content hung from its top, laid out.
  ScrollView* TallScroll(RectNode*& view, RectNode*& content) {
    view = Add("View", Canvas(), {200, 300});
    content = Add("Content", &view->Object(), {200, 900});
    // Anchor and pivot both sit at the middle of the top edge, so an unscrolled content has its
    // top on the window's top and 900 - 300 = 600 px left to scroll.
    content->SetAnchors({0.5f, 1});
    content->SetPivot({0.5f, 1});
    auto* scroll = view->Object().AddComponent<ScrollView>();
    scroll->content = content;
    // The rectangles and the scroll position are valid for the caller only after a layout pass.
    engine.Step(1.0f / 60);
    return scroll;
  }
};

void ExpectRect(const Rect& actual, const Rect& expected) {
  EXPECT_NEAR(actual.x, expected.x, 0.01f);
  EXPECT_NEAR(actual.y, expected.y, 0.01f);
  EXPECT_NEAR(actual.width, expected.width, 0.01f);
  EXPECT_NEAR(actual.height, expected.height, 0.01f);
}

}  // namespace

TEST_F(UiLayoutTest, ACanvasScalesFromItsReferenceResolutionToAnyScreen) {
  struct Case {
    Vec2 screen;
    float match;
    float scale;
  };
  // Match 0 takes the width ratio and match 1 the height ratio. In between they are blended as
  // powers, not averaged: ratios 2 and 1 at 0.5 give the square root of 2, about 1.414, and not
  // 1.5.
  const Case cases[] = {
      {{640, 1136}, 0, 1},
      {{1280, 2272}, 0, 2},
      {{1080, 1136}, 0, 1080.0f / 640},
      {{1080, 1136}, 1, 1},
      {{1280, 1136}, 0.5f, 1.41421356f},
  };
  SceneObject* canvas = Canvas();
  auto* scaler = canvas->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {640, 1136};
  RectNode* box = Add("Box", canvas, {100, 50});
  box->SetAnchoredPosition({10, 20});
  for (const Case& c : cases) {
    scaler->matchWidthOrHeight = c.match;
    UiSystem::Of(engine).SetScreenSize(c.screen);
    // Lays out at once, so no engine step is needed between changing the screen and reading the
    // rectangles.
    Canvas::ForceUpdateCanvases();
    SCOPED_TRACE(std::to_string(c.screen.x) + " x " + std::to_string(c.screen.y));
    // The box hangs from the middle of the canvas, and its offset of (10, 20) grows with the scale
    // just as its size does.
    Vec2 center{c.screen.x / 2 + 10 * c.scale, c.screen.y / 2 + 20 * c.scale};
    ExpectRect(box->ScreenRect(), {center.x - 50 * c.scale, center.y - 25 * c.scale, 100 * c.scale, 50 * c.scale});
    ExpectRect(canvas->GetComponent<RectNode>()->ScreenRect(), {0, 0, c.screen.x, c.screen.y});
  }
}

TEST_F(UiLayoutTest, StretchedNodesFollowTheirParentAndMovedNodesKeepWhereTheyWereMoved) {
  SceneObject* canvas = Canvas();
  RectNode* panel = Add("Panel", canvas, {400, 300});
  // With the anchors on opposite corners this is a difference to the parent's size: 400 - 20 = 380
  // wide and 300 - 40 = 260 high, an even margin of 10 and 20.
  RectNode* inset = Add("Inset", &panel->Object(), {-20, -40});
  inset->SetAnchorMin({0, 0});
  inset->SetAnchorMax({1, 1});
  RectNode* corner = Add("Corner", &panel->Object(), {10, 10});
  corner->SetAnchors({1, 1});
  corner->SetAnchoredPosition({-5, -5});
  engine.Step(1.0f / 60);
  // The panel is centred on (320, 568), so it spans 120 to 520 across and 418 to 718 upwards. The
  // corner node's centre lies 5 px inside the upper right corner, which puts its outer edges on
  // the panel's.
  ExpectRect(inset->ScreenRect(), {120 + 10, 418 + 20, 380, 260});
  ExpectRect(corner->ScreenRect(), {520 - 10, 718 - 10, 10, 10});

  panel->SetSizeDelta({200, 100});
  engine.Step(1.0f / 60);
  ExpectRect(inset->ScreenRect(), {220 + 10, 518 + 20, 180, 60});
  ExpectRect(corner->ScreenRect(), {420 - 10, 618 - 10, 10, 10});
  EXPECT_EQ(corner->AnchoredPosition(), (Vec2{-5, -5})) << "anchored position kept across the resize";

  // A tween or a fly-to moves the node itself: the layout must not undo it.
  corner->GetNode().SetPosition({100, 100, 0});
  // A layout pass after the move; the node has to stay where it was put, although its anchors have
  // not changed.
  engine.Step(1.0f / 60);
  EXPECT_NEAR(corner->ScreenRect().Center().x, 100, 0.01f);
  EXPECT_NEAR(corner->ScreenRect().Center().y, 100, 0.01f);
}

TEST_F(UiLayoutTest, AStretchedNodeTakesTheSizeOfWhicheverRectangleItHangsFrom) {
  SceneObject* canvas = Canvas();
  RectNode* wide = Add("Wide", canvas, {400, 300});
  RectNode* narrow = Add("Narrow", canvas, {100, 50});
  RectNode* inset = Add("Inset", &wide->Object(), {-20, -40});
  inset->SetAnchorMin({0, 0});
  inset->SetAnchorMax({1, 1});
  // The size is asked for with no layout pass in between, here and after each change of parent, so
  // it has to follow the current parent by itself.
  EXPECT_EQ(inset->Size(), (Vec2{380, 260}));
  inset->GetNode().SetParent(&narrow->GetNode(), false);
  EXPECT_EQ(inset->Size(), (Vec2{80, 10})) << "moved to another parent";
  SceneObject* bare = engine.CreateObject("Bare");
  inset->GetNode().SetParent(&bare->GetNode(), false);
  EXPECT_EQ(inset->Size(), (Vec2{-20, -40})) << "no rectangle above: its own size alone";
  // The parent stays the same and only gains a rectangle, so a size remembered from the time of
  // the SetParent call would be wrong: 60 - 20 = 40 and 60 - 40 = 20.
  RectNode::Ensure(*bare)->SetSizeDelta({60, 60});
  EXPECT_EQ(inset->Size(), (Vec2{40, 20})) << "a rectangle given to the parent later";
}

TEST_F(UiLayoutTest, AVerticalGroupStacksShownChildrenInSiblingOrderAndAFitterWrapsThem) {
  SceneObject* canvas = Canvas();
  RectNode* list = Add("List", canvas, {0, 0});
  auto* group = list->Object().AddComponent<VerticalLayoutGroup>();
  // Left and right take 10 each and top and bottom 5 each, which gives the 20 and the 10 added to
  // the list's size below.
  group->SetPadding({10, 10, 5, 5});
  group->SetSpacing(4);
  group->SetChildForceExpandHeight(false);
  auto* fitter = list->Object().AddComponent<ContentSizeFitter>();
  fitter->SetHorizontalFit(FitMode::PreferredSize);
  fitter->SetVerticalFit(FitMode::PreferredSize);
  RectNode* second = Add("Second", &list->Object(), {0, 0});
  RectNode* first = Add("First", &list->Object(), {0, 0});
  RectNode* hidden = Add("Hidden", &list->Object(), {0, 0});
  hidden->Object().SetActive(false);
  // The nodes were created in the other order, so stacking by creation would put "Second" on top.
  first->GetNode().SetSiblingIndex(0);
  auto label = [](RectNode* rect, const char* text) {
    auto* t = rect->Object().AddComponent<Text>();
    t->SetText(text);
    t->SetFontSize(30);
    return t;
  };
  Text* a = label(first, "Short");
  Text* b = label(second, "A longer line");
  // The longest text of the three, so the list would come out wider if hidden children were
  // counted.
  label(hidden, "This one is hidden and takes no room at all");
  engine.Step(1.0f / 60);

  float lineHeight = a->GetFont().LineHeight(30);
  // The longer label sets the width for the list, and the shorter one is stretched to it.
  float width = b->PreferredWidth();
  Vec2 size = list->Size();
  EXPECT_NEAR(size.x, width + 20, 0.01f);
  EXPECT_NEAR(size.y, 2 * lineHeight + 4 + 10, 0.01f);
  Rect box = list->ScreenRect();
  // The first child hangs from the top edge, below the padding, while the second stands on the
  // bottom padding.
  ExpectRect(first->ScreenRect(), {box.x + 10, box.y + box.height - 5 - lineHeight, width, lineHeight});
  ExpectRect(second->ScreenRect(), {box.x + 10, box.y + 5, width, lineHeight});
}

TEST_F(UiLayoutTest, AGridFillsRowsFromTheUpperLeftAndSizesEveryCell) {
  SceneObject* canvas = Canvas();
  RectNode* grid = Add("Grid", canvas, {330, 330});
  auto* layout = grid->Object().AddComponent<GridLayoutGroup>();
  // Three cells and two gaps take 3 * 100 + 2 * 15 = 330, exactly the grid's width, so nine cells
  // make three rows of three.
  layout->SetCellSize({100, 100});
  layout->SetSpacing({15, 15});
  std::vector<RectNode*> cells;
  for (int i = 0; i < 9; ++i) cells.push_back(Add(("Cell" + std::to_string(i)).c_str(), &grid->Object(), {1, 1}));
  engine.Step(1.0f / 60);
  Rect area = grid->ScreenRect();
  // The diagonal covers each row and column once. Cell 4 is in column 1 and row 1, so its left and
  // top edges lie 115 px in from the grid's corner.
  for (int i : {0, 4, 8}) {
    SCOPED_TRACE(i);
    float x = area.x + static_cast<float>(i % 3) * 115;
    float top = area.y + area.height - static_cast<float>(i / 3) * 115;
    ExpectRect(cells[static_cast<std::size_t>(i)]->ScreenRect(), {x, top - 100, 100, 100});
  }
}

TEST_F(UiLayoutTest, AScrollViewMapsItsPositionOntoTheContent) {
  RectNode *view = nullptr, *content = nullptr;
  ScrollView* scroll = TallScroll(view, content);
  // Position 1 is the top of the content and 0 its bottom.
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1, 1e-4f) << "content top at the window top";
  scroll->SetVerticalNormalizedPosition(0);
  EXPECT_NEAR(content->ScreenRect().y, view->ScreenRect().y, 0.01f);
  scroll->SetVerticalNormalizedPosition(0.25f);
  // A step after scrolling, because the layout could put the content back to its anchored place.
  engine.Step(1.0f / 60);
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.25f, 1e-4f) << "the layout keeps a scrolled content";
  scroll->SetEnabled(false);
  scroll->ScrollBy(300);
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.25f, 1e-4f) << "a disabled view does not scroll";
  scroll->SetEnabled(true);
  // Negative amounts scroll towards the top; far more than the 600 px available must stop at 1.
  scroll->ScrollBy(-10000);
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1, 1e-4f) << "kept inside the content";

  // Content that shrinks while scrolled down (another tab) comes back inside.
  scroll->SetVerticalNormalizedPosition(0);
  content->SetSizeDelta({200, 500});
  engine.Step(1.0f / 60);
  EXPECT_NEAR(content->ScreenRect().y, view->ScreenRect().y, 0.01f) << "its bottom at the window's bottom";
  // Now the content is shorter than the window, so there is nothing to scroll and it rests at the
  // top instead of the bottom.
  content->SetSizeDelta({200, 100});
  engine.Step(1.0f / 60);
  Rect top = content->ScreenRect();
  EXPECT_NEAR(top.y + top.height, view->ScreenRect().y + view->ScreenRect().height, 0.01f) << "fits: at the top";
}

// Bringing a part of the content into view moves the least: not at all when
// it shows, to its bottom or top edge otherwise, to its top when it is taller.
TEST_F(UiLayoutTest, AScrollViewBringsAPartOfItsContentIntoView) {
  RectNode *view = nullptr, *content = nullptr;
  ScrollView* scroll = TallScroll(view, content);
  // Being disabled stops ScrollBy, but BringIntoView must still work.
  scroll->SetEnabled(false);
  struct Case {
    float start, depth, height, expected;
  };
  // Depth is measured down from the content's top. A part from 400 to 550 needs its bottom at the
  // window's bottom, so the view scrolls 550 - 300 = 250 of 600 px. A part 400 px high does not
  // fit in 300, so its top at 200 decides. At 0.5 the window shows 300 to 600, which already holds
  // 350 to 450.
  for (Case c : {Case{1, 100, 150, 1}, Case{1, 400, 150, 1 - 250.0f / 600}, Case{0, 100, 150, 1 - 100.0f / 600},
                 Case{1, 200, 400, 1 - 200.0f / 600}, Case{0.5f, 350, 100, 0.5f}}) {
    SCOPED_TRACE(std::to_string(c.start) + " " + std::to_string(c.depth));
    scroll->SetVerticalNormalizedPosition(c.start);
    Rect whole = content->ScreenRect();
    // Turns the depth from the top into a lower left corner, as y points up.
    scroll->BringIntoView({whole.x, whole.y + whole.height - c.depth - c.height, whole.width, c.height});
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), c.expected, 1e-4f);
  }
}

TEST_F(UiLayoutTest, CanvasesDrawInSortingOrderAndHiddenOnesNotAtAll) {
  SceneObject* top = Canvas("Top");
  // The canvas made first gets the high order, so the result cannot come from the order of
  // creation.
  top->GetComponent<Platform::Canvas>()->sortingOrder = 20000;
  SceneObject* bottom = Canvas("Bottom");
  SceneObject* hidden = Canvas("Hidden");
  hidden->SetActive(false);
  std::vector<Platform::Canvas*> order = UiSystem::Of(engine).DrawOrder();
  // Stops the test on a wrong count, since the two entries are indexed next.
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(&order[0]->Object(), bottom);
  EXPECT_EQ(&order[1]->Object(), top);
}

TEST_F(UiLayoutTest, AnAuthoredPanelKeepsItsAnchoredPositionOnceTheCanvasCoversTheScreen) {
  // The reference resolution is half the screen, so the scale is 2. The node hangs from the middle
  // of the bottom edge: 40 units up become 80 px, 100 by 30 become 200 by 60 px, and its left edge
  // is at 320 - 100.
  Json scene = Json::parse(R"([{"name": "Canvas", "components": [
      {"type": "Canvas"},
      {"type": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [320, 568]}}],
    "children": [{"name": "Start", "components": [{"type": "RectNode", "fields": {
      "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0], "anchoredPosition": [0, 40], "sizeDelta": [100, 30]}}]}]}])");
  ContentLoader loader(engine);
  // Stops here if the scene was not built, because the node looked up below is used without a null
  // check.
  ASSERT_TRUE(loader.Build(scene, nullptr, "test"));
  engine.Step(1.0f / 60);
  RectNode* start = engine.FindByPath("Canvas/Start")->GetComponent<RectNode>();
  EXPECT_EQ(start->AnchoredPosition(), (Vec2{0, 40}));
  ExpectRect(start->ScreenRect(), {320 - 100, 80, 200, 60});
}

TEST_F(UiLayoutTest, AHiddenPanelCatchesUpWithItsAnchorsOnceShownAndALabelRefitsToNewText) {
  SceneObject* canvas = Canvas();
  RectNode* panel = Add("Panel", canvas, {400, 400});
  RectNode* corner = Add("Corner", &panel->Object(), {40, 40});
  corner->SetAnchors({1, 1});
  RectNode* label = Add("Label", canvas, {0, 0});
  label->Object().AddComponent<Text>()->SetText("short");
  auto* fitter = label->Object().AddComponent<ContentSizeFitter>();
  fitter->SetHorizontalFit(FitMode::PreferredSize);
  engine.Step(1.0f / 60);
  float shortWidth = label->Size().x;

  panel->Object().SetActive(false);
  // The resize and one full step happen while the panel is hidden, so the corner node has to catch
  // up after it is shown.
  panel->SetSizeDelta({200, 200});
  engine.Step(1.0f / 60);
  panel->Object().SetActive(true);
  engine.Step(1.0f / 60);
  Vec2 screen = UiSystem::Of(engine).ScreenSize();
  // The panel's upper right corner is now 100 px from the middle of the screen, and the corner
  // node is centred on it, hence the 20 taken off.
  ExpectRect(corner->ScreenRect(), {screen.x / 2 + 100 - 20, screen.y / 2 + 100 - 20, 40, 40});

  label->Object().GetComponent<Text>()->SetText("a good deal longer than that");
  engine.Step(1.0f / 60);
  EXPECT_GT(label->Size().x, shortWidth);
}

TEST_F(UiLayoutTest, ABestFitLabelShrinksUntilItFitsItsRectangleAndNoFurther) {
  struct Case {
    const char* text;
    WrapMode overflow;
    Vec2 box;
    int expected;  // 0: some size below the maximum that fits
  };
  // The sizes allowed are 12 to 26. A number is the exact size expected; 0 means that the size
  // depends on the font and is checked by measuring below.
  const Case cases[] = {
      {"100", WrapMode::Overflow, {110, 48}, 26},              // short: keeps its size
      {"超模套装解锁", WrapMode::Overflow, {110, 48}, 0},      // a price tag's worth
      {"超模套装解锁", WrapMode::Wrap, {110, 60}, 0},          // wrapped: two lines must fit the height
      {"超模套装解锁超模套装解锁", WrapMode::Overflow, {20, 48}, 12},  // nothing fits: the minimum
  };
  SceneObject* canvas = Canvas();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RectNode* rect = Add("Label", canvas, c.box);
    Text* label = rect->Object().AddComponent<Text>();
    label->SetText(c.text);
    label->SetFontSize(26);
    label->SetHorizontalOverflow(c.overflow);
    label->SetBestFit(true, 12, 26);
    engine.Step(1.0f / 60);
    int size = label->FittedFontSize();
    const Font& font = label->GetFont();
    if (c.expected != 0) {
      EXPECT_EQ(size, c.expected);
      continue;
    }
    // A width of 0 makes the measurement run without wrapping, to match how the label treats
    // overflow.
    float wrap = c.overflow == WrapMode::Wrap ? c.box.x : 0;
    Vec2 at = TextLayout::Measure(font, c.text, static_cast<float>(size), wrap);
    // Measures one size larger as well: if that still fitted, the label would have shrunk further
    // than it had to.
    Vec2 bigger = TextLayout::Measure(font, c.text, static_cast<float>(size + 1), wrap);
    EXPECT_LT(size, 26);
    EXPECT_LE(at.x, c.box.x);
    EXPECT_LE(at.y, c.box.y);
    EXPECT_TRUE(bigger.x > c.box.x || bigger.y > c.box.y) << "the largest size that fits";
    for (const TextLine& line : label->Lines()) EXPECT_LE(line.width, c.box.x) << "drawn at the fitted size";
    // Turning best fit off must bring back the label's own size and not keep the fitted one.
    label->SetBestFit(false, 12, 26);
    EXPECT_EQ(label->FittedFontSize(), 26) << "without best fit, its own size";
  }
}
