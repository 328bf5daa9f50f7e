/*
 * Lays out the screens at two phone sizes and checks what a player can press and read. Check sets
 * the size, steps a frame so the layout can follow, then examines whichever screen is open: each
 * shown button is probed at nine points and compared with the others for overlap, and each label
 * is measured against its box. The shop and tutorial tests use the same visible areas and pointer
 * lookups for the preview character and the pointing hand. The size has to be set after
 * StartFresh, which replaces the engine.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/BusSystem.h"
#include "core/Const.h"
#include "platform/camera/Camera.h"
#include "platform/camera/CameraSystem.h"
#include "platform/ui/RectNode.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiPointer.h"
#include "platform/ui/UiSystem.h"
#include "screens/ScreenFixture.h"

using namespace GlamDash;
using Platform::Rect;

namespace {

// What a player sees of each screen, on the two phone shapes we lay out for:
// every button can be reached, and every label fits the box drawn for i
class ScreenLayoutTest : public ScreenFixture {
 protected:
  // The walk starts at the parent, so a node is not inside itself; callers that want to include
  // the panel compare it separately.
  static bool Inside(const Platform::Node& node, const Platform::Node& above) {
    for (const Platform::Node* at = node.Parent(); at != nullptr; at = at->Parent()) {
      if (at == &above) return true;
    }
    return false;
  }

  std::vector<Platform::Button*> ShownButtons() {
    std::vector<Platform::Button*> shown;
    for (Platform::Button* button : engine->FindAll<Platform::Button>()) {
      if (!button->IsActiveAndEnabled() || !button->interactable) continue;
      // A button scrolled out of its viewport is still active but has no visible area, so there is
      // nothing to tap.
      if (Visible(button->Object()).Empty()) continue;
      shown.push_back(button);
    }
    return shown;
  }
  Rect Visible(Platform::SceneObject& object) {
    return Platform::ScrollView::VisibleRect(*Platform::RectNode::Ensure(object));
  }

  // How many of nine points spread over a button a tap there would press it
  // (or a button it holds); what took the others, in covering.
  int Reachable(Platform::Button& button, const Rect& area, std::string& covering) {
    std::vector<Platform::Canvas*> order = Platform::UiSystem::Of(*engine).DrawOrder();
    int hits = 0;
    // The points lie at 15, 50 and 85 percent of each side, clear of the edges: a button 200 wide
    // at x = 100 is probed at 130, 200 and 270.
    for (float fx : {0.15f, 0.5f, 0.85f}) {
      for (float fy : {0.15f, 0.5f, 0.85f}) {
        Platform::Vec2 at{area.x + area.width * fx, area.y + area.height * fy};
        Platform::Button* pressed = Platform::UiPointer::ButtonAt(order, at);
        // A button nested in this one may take the tap, since it is drawn as part of it.
        if (pressed != nullptr && (pressed == &button || Inside(pressed->GetNode(), button.GetNode()))) {
          ++hits;
          continue;
        }
        // Looks for whatever receives the tap, button or not, so that a failure names the object
        // in the way. Text is appended to covering, so callers pass an empty string.
        Platform::SceneObject* target = Platform::UiPointer::TargetAt(order, at);
        covering += " " + (target != nullptr ? target->Path() : std::string("nothing"));
      }
    }
    return hits;
  }

  // The screen's own buttons can be pressed wherever they are drawn and lie
  // apart; any other is either wholly reachable or wholly beneath the screen.
  void ExpectButtonsApartAndOnScreen(Platform::Vec2 screen, const std::string& root) {
    Platform::Node& panel = Find(root)->GetNode();
    Rect whole{0, 0, screen.x, screen.y};
    struct Seen {
      Platform::Button* button;
      Rect area;
      int hits;
      bool own;
    };
    std::vector<Seen> seen;
    for (Platform::Button* button : ShownButtons()) {
      Platform::SceneObject& object = button->Object();
      Rect area = Visible(object);
      std::string covering;
      int hits = Reachable(*button, area, covering);
      bool own = &object.GetNode() == &panel || Inside(object.GetNode(), panel);
      seen.push_back({button, area, hits, own});
      if (own) {
        // The intersection equals the area only when the button lies wholly on screen: one
        // spanning 600 to 660 on a 640 screen keeps 40 of its 60 pixels and fails.
        EXPECT_EQ(area.Intersection(whole), area) << object.Path() << " is partly off screen";
        EXPECT_EQ(hits, 9) << object.Path() << " is partly covered by" << covering;
      } else {
        // A button behind the screen may be fully hidden or fully free. A count such as 4 would
        // mean it peeks out and invites stray taps.
        EXPECT_TRUE(hits == 0 || hits == 9) << object.Path() << " is partly covered by" << covering;
      }
    }
    // A panel without a button that can be pressed would pass the loops with nothing checked, so
    // at least one is required. The run's Hud is exempt.
    bool any = std::any_of(seen.begin(), seen.end(), [](const Seen& each) { return each.own && each.hits > 0; });
    EXPECT_TRUE(any || root == "Canvas/Hud") << root << " shows no button";
    for (const Seen& a : seen) {
      for (const Seen& b : seen) {
        // The first of the pair has to belong to the screen and the second has to be reachable; a
        // button buried beneath the screen may overlap freely.
        if (!a.own || b.hits == 0 || a.button == b.button) continue;
        const Platform::Node& na = a.button->GetNode();
        const Platform::Node& nb = b.button->GetNode();
        if (Inside(na, nb) || Inside(nb, na)) continue;
        EXPECT_FALSE(a.area.Overlaps(b.area)) << a.button->Object().Path() << " overlaps " << b.button->Object().Path();
      }
    }
  }

  void ExpectLabelsFit() {
    for (Platform::Text* label : engine->FindAll<Platform::Text>()) {
      if (!label->IsActiveAndEnabled() || label->GetText().empty()) continue;
      Platform::RectNode* rect = Platform::RectNode::Ensure(label->Object());
      if (Visible(label->Object()).Empty()) continue;
      Platform::Vec2 box = rect->Size();
      // Wrapping text is measured at the width of its box. Otherwise 0 asks for the unwrapped
      // width, which shows how far the line would run.
      float wrap = label->HorizontalOverflow() == Platform::WrapMode::Wrap ? box.x : 0;
      Platform::Vec2 needs =
          Platform::TextLayout::Measure(label->GetFont(), label->GetText(), static_cast<float>(label->FittedFontSize()), wrap);
      // Only the width is checked, with one unit of tolerance: in a box 200 wide, text needing 201
      // passes and 202 fails.
      EXPECT_LE(needs.x, box.x + 1) << label->Object().Path() << " \"" << label->GetText() << "\" runs past its box";
    }
  }

  // Both phone shapes, one after the other, on the screen as it is now.
  void Check(const char* name, const std::string& root) {
    for (Platform::Vec2 size : {Platform::Vec2{640, 1136}, Platform::Vec2{720, 1280}}) {
      SCOPED_TRACE(std::string(name) + " at " + std::to_string(static_cast<int>(size.x)));
      Platform::UiSystem::Of(*engine).SetScreenSize(size);
      // The frame lets the layout take on the new size before anything is measured.
      engine->Step(kFrame);
      ExpectButtonsApartAndOnScreen(size, root);
      ExpectLabelsFit();
    }
  }
  void ShowShop(int tab, float scroll) {
    ASSERT_TRUE(Tap("Canvas/Shop/Tabs/Tab" + std::to_string(tab)));
    // The tab gets time to switch before the scroll position is set, so that the position applies
    // to the content now shown.
    Wait(0.2f);
    Find("Canvas/Shop/Scroll")->GetComponent<Platform::ScrollView>()->SetVerticalNormalizedPosition(scroll);
  }
};

}  // namespace

TEST_F(ScreenLayoutTest, OnTheStartScreenSettingsCodePanelAndShopEveryButtonIsReachableAndEveryLabelFits) {
  StartFresh();
  // Takes the cash to four digits, so the label check also covers a longer number in the counter.
  Wallet().UpdateCurrency(CurrencyType::SC, 5000);
  Wait(0.5f);
  Check("start", "Canvas/MainMenu");

  ASSERT_TRUE(Tap("Canvas/MainMenu/SettingsButton"));
  Wait(0.5f);
  Check("settings", "Canvas/SettingsPanel");
  ASSERT_TRUE(Tap("Canvas/SettingsPanel/CloseButton"));

  ASSERT_TRUE(Tap("Canvas/MainMenu/CdKeyButton"));
  engine->Step(kFrame);
  Check("code panel", "PublisherCanvas/UIManager/CdKeyPanel");
  ASSERT_TRUE(Tap("PublisherCanvas/UIManager/CdKeyPanel/Box/ButClose"));
  engine->Step(kFrame);

  ASSERT_TRUE(Tap("Canvas/MainMenu/ShopButton"));
  Wait(0.5f);
  struct View {
    int tab;
    float scroll;
  };
  // The first tab is checked at both ends of its scroll range and at a stop in between, where the
  // viewport can cut through items.
  for (View view : {View{0, 1}, View{0, 0.37f}, View{0, 0}, View{1, 0}, View{2, 0}}) {
    ShowShop(view.tab, view.scroll);
    // The temporary string lives until Check returns, so the pointer from c_str stays valid
    // throughout the call.
    Check(("shop tab " + std::to_string(view.tab) + " at " + std::to_string(view.scroll)).c_str(), "Canvas/Shop");
  }
}

// The catalogue leaves room for the preview character beside it: opening
// the shop she stands there whole, and each piece bought and worn moves her
// so that the piece is where the player can see it.
TEST_F(ScreenLayoutTest, WhileShoppingThePreviewCharacterShowsThePieceBeingDressedBesideTheCatalogue) {
  struct Piece {
    const char* item;
    float height;  // of the piece on her body
  };
  // Neighbouring entries can lie far apart on her body, such as 1.05 followed by 0.1, so a view
  // left on the previous piece can miss the next. The list ends by going back up to the hair.
  const Piece pieces[] = {{"Hair_1", 1.7f},  {"Dress_1", 1.05f},    {"Shoes_1", 0.1f}, {"Legs_1", 0.48f},
                          {"Eyes_1", 1.64f}, {"Accessory_1", 1.2f}, {"Hair_0", 1.7f}};
  for (Platform::Vec2 size : {Platform::Vec2{640, 1136}, Platform::Vec2{720, 1280}}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(size.x)));
    StartFresh();
    Platform::UiSystem::Of(*engine).SetScreenSize(size);
    // Both currencies are filled far enough that no piece should fail to be bought for lack of
    // money.
    Wallet().UpdateCurrency(CurrencyType::SC, 50000);
    Wallet().UpdateCurrency(CurrencyType::HC, 50000);
    ASSERT_TRUE(Tap("Canvas/MainMenu/ShopButton"));
    Wait(1);
    Rect catalogue = Visible(*Find("Canvas/Shop/Scroll"));
    // The free space left of the catalogue, from the top of the bottom bar to the lower edge of
    // the tabs, with y growing upwards. If the bar ends at 200 and the tabs begin at 900, the
    // stage starts at 200 and is 700 high.
    Rect stage{0, Visible(*Find("Canvas/Shop/Bottom")).Max().y, catalogue.x, 0};
    stage.height = Visible(*Find("Canvas/Shop/Tabs")).y - stage.y;
    Platform::Node& preview = Find("ShopCharacter")->GetNode();
    auto expectInView = [&](float height, const std::string& what) {
      Platform::Camera* camera = Platform::CameraSystem::MainCamera(*engine);
      ASSERT_NE(camera, nullptr);
      // The height is given in her own space, so the point follows her when she is moved or turned
      // for a piece.
      Platform::Vec3 at = camera->WorldToScreenPoint(preview.TransformPoint({0, height, 0}));
      EXPECT_GT(at.z, 0) << what;
      EXPECT_TRUE(stage.Contains({at.x, at.y})) << what << " at " << at.x << ", " << at.y;
    };
    expectInView(0.05f, "her feet on opening");
    expectInView(1.85f, "her head on opening");
    for (const Piece& piece : pieces) {
      ASSERT_TRUE(Tap(std::string("Canvas/Shop/Scroll/Content/Outfits/") + piece.item));
      // A second for her to move into place before the piece is looked for on the stage.
      Wait(1);
      expectInView(piece.height, piece.item);
    }
    ASSERT_TRUE(Tap("Canvas/Shop/Header/CloseButton"));
    Wait(0.5f);
    EXPECT_FALSE(Find("Canvas/Shop/PreviewCamera")->ActiveInHierarchy());
  }
}

// The tutorial's hand points at the shop button, then at the hair it wants
// bought: what it points at is wholly in view and a tap on the hand presses
// it; its hint stays clear of the title.
TEST_F(ScreenLayoutTest, TheShopTutorialPointsAtWhatItWantsTappedAndHidesNoneOfIt) {
  for (Platform::Vec2 size : {Platform::Vec2{640, 1136}, Platform::Vec2{720, 1280}}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(size.x)));
    StartFresh();
    Platform::UiSystem::Of(*engine).SetScreenSize(size);
    ASSERT_TRUE(Tap("Canvas/MainMenu/StartButton"));
    BusSystem::CallLevelDone(true);
    Wait(2);
    ASSERT_TRUE(Tap("Canvas/EndScreenWin/ContinueButton"));
    Wait(1);
    ASSERT_TRUE(Game().isTutorial);
    Platform::SceneObject& tutorial = *Game().shopTutorial;
    Rect hint = Visible(*Find("Canvas/ShopTutorial/Hint"));
    EXPECT_FALSE(hint.Overlaps(Visible(*Find("Canvas/MainMenu/Title")))) << "the hint sits on the title";
    EXPECT_EQ(hint.Intersection({0, 0, size.x, size.y}), hint) << "the hint is off screen";

    auto expectPointedAt = [&](Platform::SceneObject& target) {
      Rect area = Platform::RectNode::Ensure(target)->ScreenRect();
      // The visible height is compared with the full one, so a target half scrolled out of the
      // catalogue fails; half a pixel is allowed for rounding.
      EXPECT_NEAR(Visible(target).height, area.height, 0.5f) << target.Path() << " is cut by a viewport";
      // The hand is found by its place as the second child of the tutorial object, so reordering
      // those children breaks this lookup.
      Rect hand = Visible(tutorial.GetNode().Child(1)->Object());
      Platform::Vec2 centre{hand.x + hand.width / 2, hand.y + hand.height / 2};
      EXPECT_TRUE(area.Overlaps(hand)) << "the hand is off " << target.Path();
      // The hand is drawn over its target, so the lookup has to pass through it and return the
      // button beneath.
      EXPECT_EQ(Platform::UiPointer::ButtonAt(Platform::UiSystem::Of(*engine).DrawOrder(), centre),
                target.GetComponent<Platform::Button>())
          << "a tap on the hand misses " << target.Path();
      std::string covering;
      EXPECT_EQ(Reachable(*target.GetComponent<Platform::Button>(), area, covering), 9) << covering;
    };
    expectPointedAt(*Find("Canvas/MainMenu/ShopButton"));
    ASSERT_TRUE(Tap("Canvas/MainMenu/ShopButton"));
    Wait(0.5f);
    expectPointedAt(*Find("Canvas/Shop/Scroll/Content/Outfits/Hair_1"));
  }
}

TEST_F(ScreenLayoutTest, OnTheRunEndScreensAndChestRoomEveryButtonIsReachableAndEveryLabelFits) {
  StartFresh();
  ASSERT_TRUE(Tap("Canvas/MainMenu/StartButton"));
  BusSystem::CallLevelDone(true);
  // X3 ignores taps for 1.5 s and ShownButtons skips buttons that are not interactable, so a
  // shorter wait would leave it out of the check.
  Wait(2);
  Check("win", "Canvas/EndScreenWin");
  ASSERT_TRUE(Tap("Canvas/EndScreenWin/ContinueButton"));
  Wait(1);
  ASSERT_TRUE(Tap("Canvas/MainMenu/StartButton"));
  Wait(1);
  Check("run", "Canvas/Hud");
  BusSystem::CallLevelDone(false);
  Wait(2);
  Check("lose", "Canvas/EndScreenLose");

  // Three saved keys make the chest room open over the start screen, without a run being played.
  StartWithSaved({{Const::CURRENTKEYS_PREF, 3}});
  Wait(0.5f);
  Check("chest room", "Canvas/ChestRoom");
}
