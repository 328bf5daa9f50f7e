/*
 * Checks that the interface's incremental layout ends where a complete one would, and that it does
 * no more work than a change calls for. Tests build a TestScreen, step two frames to let it
 * settle, make a change and step again. Results are read in two ways: as snapshots of rectangles
 * keyed by object path, and as the counters of whole and partial passes kept by UiSystem. The
 * table-driven tests make a new TestScreen for each case, so changes do not add up.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "platform/reflection/TypeRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"
#include "platform/ui/VerticalLayoutGroup.h"

using namespace Platform;

namespace {

constexpr float kFrame = 1.0f / 60;

// A screen with what the layout can do: a fitted list of labels and a
// picture, a grid, a stretched panel with a corner, a caption and a hidden
// badge, and a hidden pop-up canvas of its own.
struct TestScreen {
  Engine engine{EngineOptions{{}, 1, true, RegisterUiTypes}};
  SceneObject* canvas = nullptr;
  SceneObject* popup = nullptr;

  TestScreen() {
    canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    // Same as the default screen, so the scale starts at 1 and the sizes below are screen units
    // until a case changes one of the two.
    scaler->referenceResolution = {640, 1136};

    RectNode* list = Add("List", canvas, {0, 0});
    list->Object().AddComponent<VerticalLayoutGroup>()->SetSpacing(4);
    auto* fitter = list->Object().AddComponent<ContentSizeFitter>();
    fitter->SetHorizontalFit(FitMode::PreferredSize);
    fitter->SetVerticalFit(FitMode::PreferredSize);
    Label("Title", &list->Object(), "Title");
    Label("Row", &list->Object(), "A row of the list");
    Label("Extra", &list->Object(), "Shown later")->Object().SetActive(false);
    Add("Picture", &list->Object(), {0, 0})->Object().AddComponent<Image>()->SetSprite("icon_diamond");
    Add("Plain", &list->Object(), {30, 30});

    // At most three cells of 100 fit across 330, so four cells need a second row.
    RectNode* grid = Add("Grid", canvas, {330, 330});
    grid->Object().AddComponent<GridLayoutGroup>()->SetCellSize({100, 100});
    for (int i = 0; i < 4; ++i) Add(("Cell" + std::to_string(i)).c_str(), &grid->Object(), {1, 1});

    RectNode* panel = Add("Panel", canvas, {400, 300});
    // Stretched over the panel by the anchors set next, so its size is a difference: {-20, -40} in
    // a panel of 400 x 300 gives 380 x 260.
    RectNode* inset = Add("Inset", &panel->Object(), {-20, -40});
    inset->SetAnchorMin({0, 0});
    inset->SetAnchorMax({1, 1});
    // Tied to the panel's top right corner, so it moves when the panel's size does.
    Add("Corner", &panel->Object(), {10, 10})->SetAnchors({1, 1});
    auto* caption = Label("Caption", &panel->Object(), "Caption");
    caption->Object().AddComponent<ContentSizeFitter>()->SetHorizontalFit(FitMode::PreferredSize);
    RectNode* badge = Add("Badge", &panel->Object(), {0, 0});
    badge->Object().AddComponent<Image>()->SetSprite("icon_diamond");
    badge->Object().AddComponent<ContentSizeFitter>()->SetHorizontalFit(FitMode::PreferredSize);
    badge->Object().SetActive(false);

    popup = engine.CreateObject("Popup");
    popup->AddComponent<Canvas>()->sortingOrder = 10;
    // The fitter sits beside a text on Box itself, and a child has a second text, so a case can
    // change both while the canvas is hidden.
    RectNode* box = Add("Box", popup, {0, 0});
    box->Object().AddComponent<ContentSizeFitter>()->SetHorizontalFit(FitMode::PreferredSize);
    Label("Words", &box->Object(), "Pop");
    box->Object().AddComponent<Text>()->SetText("Pop-up");
    popup->SetActive(false);
  }

  // The size is a size delta: the size itself while both anchors are the same point, and what is
  // added to the anchors' span once they are apart.
  RectNode* Add(const char* name, SceneObject* parent, Vec2 size) {
    SceneObject* object = engine.CreateObject(name, &parent->GetNode());
    RectNode* rect = RectNode::Ensure(*object);
    rect->SetSizeDelta(size);
    return rect;
  }
  RectNode* Label(const char* name, SceneObject* parent, const char* words) {
    RectNode* rect = Add(name, parent, {0, 0});
    rect->Object().AddComponent<Text>()->SetText(words);
    return rect;
  }
  SceneObject& Find(const std::string& path) {
    SceneObject* found = engine.FindByPath(path);
    EXPECT_NE(found, nullptr) << path;
    return *found;
  }
  template <class T>
  T& Get(const std::string& path) {
    return *Find(path).GetComponent<T>();
  }

  // Where every rectangle of every shown canvas is and how big it is.
  std::map<std::string, Rect> Snapshot() {
    // A rectangle gets two entries: one by path for its place and size in the parent, one with "
    // on screen" added for where that lands. Siblings of the same name would overwrite each other
    // here and could hide a difference.
    std::map<std::string, Rect> rects;
    for (RectNode* rect : engine.FindAll<RectNode>()) {
      Vec2 anchored = rect->AnchoredPosition();
      Vec2 size = rect->Size();
      rects[rect->Object().Path()] = {anchored.x, anchored.y, size.x, size.y};
      rects[rect->Object().Path() + " on screen"] = rect->ScreenRect();
    }
    return rects;
  }
  // What passes on every frame would have settled on.
  std::map<std::string, Rect> FullLayout() {
    // Lays out by hand, without a frame. Three rounds let sizes that depend on one another settle.
    // The fixture itself is changed by this, so a snapshot to compare with must be taken first.
    UiSystem& ui = UiSystem::Of(engine);
    for (int pass = 0; pass < 3; ++pass) {
      ui.MarkLayoutDirty();
      ui.Layout();
    }
    return Snapshot();
  }
};

// Equal counts plus a lookup of every expected path prove that both maps hold the same keys. An
// absent path makes at() throw, which gtest reports as a failure. The tolerance of 0.001 allows
// for float rounding on two routes to the same result.
void ExpectSame(const std::map<std::string, Rect>& actual, const std::map<std::string, Rect>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (const auto& [path, rect] : expected) {
    const Rect& got = actual.at(path);
    EXPECT_NEAR(got.x, rect.x, 1e-3f) << path;
    EXPECT_NEAR(got.y, rect.y, 1e-3f) << path;
    EXPECT_NEAR(got.width, rect.width, 1e-3f) << path;
    EXPECT_NEAR(got.height, rect.height, 1e-3f) << path;
  }
}

}  // namespace

TEST(UiSystemTest, AfterAnyChangeTheFramesLayoutIsWhatAFullLayoutGives) {
  struct Case {
    const char* change;
    std::function<void(TestScreen&)> apply;
    // False where the layout is meant to undo the change, so the outcome may equal the start; the
    // comparison with the full layout is still made.
    bool movesSomething = true;
  };
  const Case cases[] = {
      {"a text inside a layout group", [](TestScreen& t) { t.Get<Text>("Canvas/List/Title").SetText("A much longer title"); }},
      {"a font size", [](TestScreen& t) { t.Get<Text>("Canvas/List/Row").SetFontSize(40); }},
      {"a line spacing", [](TestScreen& t) { t.Get<Text>("Canvas/List/Row").SetLineSpacing(2); }},
      {"a sprite", [](TestScreen& t) { t.Get<Image>("Canvas/List/Picture").SetSprite("shop_picture"); }},
      {"a sliced image", [](TestScreen& t) { t.Get<Image>("Canvas/List/Picture").SetType(ImageType::Sliced); }},
      {"a child hidden", [](TestScreen& t) { t.Find("Canvas/List/Row").SetActive(false); }},
      {"a hidden child shown", [](TestScreen& t) { t.Find("Canvas/List/Extra").SetActive(true); }},
      {"sibling order", [](TestScreen& t) { t.Find("Canvas/List/Plain").GetNode().SetSiblingIndex(0); }},
      {"a child moved to another parent",
       [](TestScreen& t) { t.Find("Canvas/Grid/Cell1").GetNode().SetParent(&t.Find("Canvas/List").GetNode(), false); }},
      {"a child added",
       [](TestScreen& t) { t.Label("Late", &t.Find("Canvas/List"), "Added while shown"); }},
      {"a child destroyed", [](TestScreen& t) { t.engine.Destroy(&t.Find("Canvas/List/Title")); }},
      {"a label added to a plain child",
       [](TestScreen& t) { t.Find("Canvas/List/Plain").AddComponent<Text>()->SetText("Now with words"); }},
      {"a group switched off", [](TestScreen& t) { t.Get<VerticalLayoutGroup>("Canvas/List").SetEnabled(false); }},
      {"a group's spacing", [](TestScreen& t) { t.Get<VerticalLayoutGroup>("Canvas/List").SetSpacing(30); }},
      {"a group's padding", [](TestScreen& t) { t.Get<VerticalLayoutGroup>("Canvas/List").SetPadding({5, 6, 7, 8}); }},
      {"a fitter's mode",
       [](TestScreen& t) { t.Get<ContentSizeFitter>("Canvas/List").SetHorizontalFit(FitMode::MinSize); }},
      {"a grid's cells", [](TestScreen& t) { t.Get<GridLayoutGroup>("Canvas/Grid").SetCellSize({50, 70}); }},
      {"a grid's columns",
       [](TestScreen& t) {
         auto& grid = t.Get<GridLayoutGroup>("Canvas/Grid");
         grid.SetConstraint(GridConstraint::FixedColumnCount);
         grid.SetConstraintCount(1);
       }},
      {"a panel's size", [](TestScreen& t) { t.Get<RectNode>("Canvas/Panel").SetSizeDelta({200, 100}); }},
      {"a panel's pivot", [](TestScreen& t) { t.Get<RectNode>("Canvas/Panel").SetPivot({0, 1}); }},
      {"a panel's anchors",
       [](TestScreen& t) {
         // The size delta of 400 x 300 is now added to the anchors' span: on a canvas of 640 x
         // 1136 the panel becomes 640 + 400 by 568 + 300, that is 1040 x 868.
         auto& panel = t.Get<RectNode>("Canvas/Panel");
         panel.SetAnchorMin({0, 0});
         panel.SetAnchorMax({1, 0.5f});
       }},
      {"a size written as data, as the automation does",
       [](TestScreen& t) {
         RectNode& panel = t.Get<RectNode>("Canvas/Panel");
         // Goes through the reflected field instead of calling SetSizeDelta, so the layout must
         // notice a write made by name too. The set call returns an error text, empty on success.
         const ClassInfo* info = t.engine.Types().ClassOf(panel);
         ASSERT_NE(info, nullptr);
         EXPECT_EQ(info->FindField("sizeDelta")->set(info->cast(&panel), Json::array({250, 90}), {&t.engine, {}}), "");
       }},
      {"the screen size", [](TestScreen& t) { UiSystem::Of(t.engine).SetScreenSize({1080, 1920}); }},
      {"the canvas scaler", [](TestScreen& t) { t.canvas->GetComponent<CanvasScaler>()->referenceResolution = {320, 568}; }},
      {"a fitted text on a plain panel", [](TestScreen& t) { t.Get<Text>("Canvas/Panel/Caption").SetText("A longer caption"); }},
      {"a fitted picture shown on a plain panel", [](TestScreen& t) { t.Find("Canvas/Panel/Badge").SetActive(true); }},
      {"a fitted text cloned into a plain panel",
       [](TestScreen& t) {
         // The copy is renamed because snapshots are keyed by path: as a second Caption it would
         // share an entry with the original.
         SceneObject* copy = t.engine.Clone(t.Find("Canvas/Panel/Caption"), &t.Find("Canvas/Panel").GetNode());
         copy->SetName("Copy");
         copy->GetComponent<Text>()->SetText("A copy with more words");
       }},
      {"a node of a plain panel destroyed", [](TestScreen& t) { t.engine.Destroy(&t.Find("Canvas/Panel/Corner")); }},
      {"a group's child moved by something else: the group puts it back",
       [](TestScreen& t) {
         Node& row = t.Find("Canvas/List/Row").GetNode();
         row.SetLocalPosition(row.LocalPosition() + Vec3{50, 0, 0});
       },
       false},
      {"a group hidden, its child moved meanwhile, the group shown again",
       [](TestScreen& t) {
         // A frame passes after the hiding and another after the move, so these are seen as
         // separate changes. On its return the group must still put the row back.
         t.Find("Canvas/List").SetActive(false);
         t.engine.Step(kFrame);
         Node& row = t.Find("Canvas/List/Row").GetNode();
         row.SetLocalPosition(row.LocalPosition() + Vec3{50, 0, 0});
         t.engine.Step(kFrame);
         t.Find("Canvas/List").SetActive(true);
       },
       false},
      {"a hidden canvas changed, then shown again",
       [](TestScreen& t) {
         // Both texts change while their canvas is hidden and a frame goes by, so the change has
         // to be remembered until the canvas is shown.
         t.Get<Text>("Popup/Box/Words").SetText("Changed while nobody could see it");
         t.Get<Text>("Popup/Box").SetText("Changed too, and longer than before");
         t.engine.Step(kFrame);
         t.popup->SetActive(true);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    TestScreen fixture;
    fixture.engine.Step(kFrame);
    fixture.engine.Step(kFrame);
    auto before = fixture.Snapshot();
    c.apply(fixture);
    // The change has three frames to work its way through. The snapshot must come before
    // FullLayout, which lays the same fixture out again.
    for (int frame = 0; frame < 3; ++frame) fixture.engine.Step(kFrame);
    auto after = fixture.Snapshot();
    // Without this a case whose change did nothing would pass, since both layouts would agree.
    if (c.movesSomething) {
      EXPECT_TRUE(after != before) << "the change must move or size something";
    }
    ExpectSame(after, fixture.FullLayout());
  }
}

// A root canvas is put back over the screen by the frame, whatever was done to its node. One step
// is all the time given. Places on the screen are compared, because the canvas's local values may
// rightly differ, as they do under a scaled parent.
TEST(UiSystemTest, ACanvasDisturbedBySomethingElseCoversTheScreenAgainNextFrame) {
  struct Case {
    const char* change;
    std::function<void(TestScreen&)> apply;
  };
  const Case cases[] = {
      {"moved", [](TestScreen& t) { t.canvas->GetNode().SetLocalPosition({30, -20, 0}); }},
      {"turned", [](TestScreen& t) { t.canvas->GetNode().SetLocalRotation(Quat::FromEuler({0, 0, 10})); }},
      {"scaled", [](TestScreen& t) { t.canvas->GetNode().SetLocalScale({2, 2, 2}); }},
      {"resized", [](TestScreen& t) { t.Get<RectNode>("Canvas").SetSizeDelta({100, 100}); }},
      {"its pivot moved", [](TestScreen& t) { t.Get<RectNode>("Canvas").SetPivot({0, 0}); }},
      {"put under a scaled, moved parent",
       [](TestScreen& t) {
         // Scale 2 and an offset of 5 would show the canvas doubled and shifted unless its own
         // local values make up for them.
         SceneObject* holder = t.engine.CreateObject("Holder");
         holder->GetNode().SetLocalScale({2, 2, 2});
         holder->GetNode().SetLocalPosition({5, 5, 0});
         t.canvas->GetNode().SetParent(&holder->GetNode(), true);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    TestScreen fixture;
    fixture.engine.Step(kFrame);
    fixture.engine.Step(kFrame);
    // Where things are on the screen, by the canvas's own paths wherever it now hangs.
    auto onScreen = [&fixture] {
      // Taking off the seven characters of "Holder/" files "Holder/Canvas/Panel on screen" under
      // "Canvas/Panel on screen", where it meets its entry from before the change.
      std::map<std::string, Rect> shown;
      for (auto& [path, rect] : fixture.Snapshot()) {
        if (path.ends_with(" on screen")) shown[path.starts_with("Holder/") ? path.substr(7) : path] = rect;
      }
      return shown;
    };
    auto before = onScreen();
    c.apply(fixture);
    fixture.engine.Step(kFrame);
    ExpectSame(onScreen(), before);
  }
}

TEST(UiSystemTest, AnUnchangedInterfaceIsNotLaidOutAgain) {
  TestScreen screen;
  Engine& engine = screen.engine;
  UiSystem& ui = UiSystem::Of(engine);
  engine.Step(kFrame);
  engine.Step(kFrame);
  std::uint64_t settled = ui.LayoutPasses();
  std::uint64_t settledParts = ui.PartialPasses();
  // Writing what is already there, moving a free node, a drawing-only field.
  screen.Get<Text>("Canvas/List/Title").SetText("Title");
  screen.Get<RectNode>("Canvas/Panel").SetSizeDelta({400, 300});
  screen.Find("Canvas/Panel/Corner").GetNode().SetPosition({100, 100, 0});
  screen.Get<Text>("Canvas/List/Row").color = {1, 0, 0, 1};
  // A change to a hidden object waits until it is shown.
  screen.Get<Text>("Popup/Box/Words").SetText("Unseen");
  for (int frame = 0; frame < 5; ++frame) engine.Step(kFrame);
  EXPECT_EQ(ui.LayoutPasses(), settled);

  EXPECT_EQ(ui.PartialPasses(), settledParts);

  // A real change shows that the counters do move, so the equalities above mean something. The sum
  // is compared, as either kind of pass may answer the change.
  screen.Get<Text>("Canvas/List/Title").SetText("Another title");
  engine.Step(kFrame);
  EXPECT_GT(ui.LayoutPasses() + ui.PartialPasses(), settled + settledParts);
  // These frames take up any follow-up passes; the single frame after them must add none.
  for (int frame = 0; frame < 3; ++frame) engine.Step(kFrame);
  std::uint64_t again = ui.LayoutPasses() + ui.PartialPasses();
  engine.Step(kFrame);
  EXPECT_EQ(ui.LayoutPasses() + ui.PartialPasses(), again) << "settled again after the change";
}

// What a change can reach is laid out alone; a canvas's change, the whole.
TEST(UiSystemTest, AChangeIsLaidOutAsFarAsItReaches) {
  struct Case {
    const char* change;
    std::function<void(TestScreen&)> apply;
    bool whole;
  };
  const Case cases[] = {
      {"a text on a plain panel", [](TestScreen& t) { t.Get<Text>("Canvas/Panel/Caption").SetText("Longer words"); }, false},
      {"a picture shown", [](TestScreen& t) { t.Find("Canvas/Panel/Badge").SetActive(true); }, false},
      {"a text in a fitted list", [](TestScreen& t) { t.Get<Text>("Canvas/List/Row").SetText("Another row"); }, false},
      {"a node moved to another parent",
       [](TestScreen& t) { t.Find("Canvas/Grid/Cell1").GetNode().SetParent(&t.Find("Canvas/Panel").GetNode(), false); },
       true},
      {"a corner cloned into a plain panel",
       [](TestScreen& t) { t.engine.Clone(t.Find("Canvas/Panel/Corner"), &t.Find("Canvas/Panel").GetNode()); }, false},
      {"the screen size", [](TestScreen& t) { UiSystem::Of(t.engine).SetScreenSize({1080, 1920}); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    TestScreen screen;
    UiSystem& ui = UiSystem::Of(screen.engine);
    screen.engine.Step(kFrame);
    screen.engine.Step(kFrame);
    const std::uint64_t whole = ui.LayoutPasses();
    const std::uint64_t parts = ui.PartialPasses();
    c.apply(screen);
    screen.engine.Step(kFrame);
    // One frame decides it, and exactly one of the two counters must have grown: a whole pass must
    // not come with a partial one, nor the other way round.
    EXPECT_EQ(ui.LayoutPasses() > whole, c.whole);
    EXPECT_EQ(ui.PartialPasses() > parts, !c.whole);
  }
}

// The frame keeps which canvases it places over the screen: each change of
// what is shown, nested or gone must still be followed the next frame.
TEST(UiSystemTest, EachFramePlacesTheShownRootCanvasesAndNoOthers) {
  TestScreen t;
  t.engine.Step(kFrame);
  t.engine.Step(kFrame);
  // The reference serves through the reparenting and switching below but not after Destroy, so the
  // last check turns to the other canvas.
  RectNode& popup = *RectNode::Ensure(*t.popup);
  const Vec2 screen = UiSystem::Of(t.engine).ScreenSize();
  // Writes a size that a placed canvas would not have and lets a frame answer: a canvas the frame
  // places comes back at the screen's size, one it leaves alone keeps 50 x 50. Popup has no
  // CanvasScaler, so its size is the screen's own.
  auto sizeAfterAFrame = [&] {
    popup.SetSizeDelta({50, 50});
    t.engine.Step(kFrame);
    return popup.SizeDelta();
  };
  EXPECT_EQ(sizeAfterAFrame(), (Vec2{50, 50})) << "hidden";
  t.popup->SetActive(true);
  EXPECT_EQ(sizeAfterAFrame(), screen) << "shown";
  t.popup->GetNode().SetParent(&t.canvas->GetNode(), false);
  EXPECT_EQ(sizeAfterAFrame(), (Vec2{50, 50})) << "inside another canvas it is part of that one";
  t.popup->GetNode().SetParent(nullptr, false);
  EXPECT_EQ(sizeAfterAFrame(), screen) << "back at the root";
  t.popup->GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_EQ(sizeAfterAFrame(), (Vec2{50, 50})) << "its canvas switched off";
  t.popup->GetComponent<Canvas>()->SetEnabled(true);
  EXPECT_EQ(sizeAfterAFrame(), screen) << "switched on again";
  // A frame passes before the other canvas is disturbed, so its recovery is tested with the
  // destroyed one already gone. That canvas's reference resolution equals the screen, which is why
  // the plain screen size is expected of it too.
  t.engine.Destroy(t.popup);
  t.engine.Step(kFrame);
  t.Get<RectNode>("Canvas").SetSizeDelta({50, 50});
  t.engine.Step(kFrame);
  EXPECT_EQ(t.Get<RectNode>("Canvas").SizeDelta(), screen) << "the rest go on after one is gone";
}
