/*
 * Drives the suit offer panel over a small shop and checks when its skin is given, shown or sold
 * for a video. StartWithSuit wires the panel by hand, Show opens it, Wait carries the engine past
 * the panel's delays, and ads->End supplies the video's outcome. While the MAONV pref is unset,
 * the first Show with a skin on offer gives that skin away. A test that needs the skin locked
 * therefore sets MAONV to 1 before calling Show.
 */
#include <gtest/gtest.h>

#include "core/BusRecorder.h"
#include "platform/scene/Node.h"
#include "platform/ui/Image.h"
#include "publisher/SuitBuyPanel.h"
#include "shop/ShopScene.h"

using namespace Platform;

namespace {

// The suit panel over a small shop whose skins 5 and 1 are locked.
struct SuitBuyPanelTest : ShopScene {
  // Skin 1 is listed before skin 5, yet the tests expect 5 on offer first, so the offer does not
  // simply take the first entry passed here.
  void StartWithSuit(std::vector<TestItem> skins = {{Type::Skin, 1, Cost::HC, 300}, {Type::Skin, 5, Cost::HC, 300}}) {
    Start(Catalogue(std::move(skins)));
    {
      Engine::BuildScope scope(*engine);
      SceneObject& object = *engine->CreateObject("SuitBuyPanel");
      object.GetNode().SetLocalScale(Vec3::Zero());
      suit = object.AddComponent<QXTOOL::SuitBuyPanel>();
      suit->UnlockBtn = engine->CreateObject("UnlockBtn", &object.GetNode())->AddComponent<Button>();
      suit->CloseBtn = engine->CreateObject("CloseBtn", &object.GetNode())->AddComponent<Button>();
      suit->Head = engine->CreateObject("Head", &object.GetNode())->AddComponent<Image>();
      // A marker value: with no skin on offer the picture must still read this, which proves the
      // panel left it alone.
      suit->Head->sprite = "earlier_picture";
      suit->_shopManager = &Shop();
    }
    Step();
  }
  bool Shown(Component* widget) const { return widget->Object().ActiveSelf(); }
  // Real time passes while the panel holds the game paused.
  void Wait(float seconds) {
    // The small tolerance keeps float rounding from adding a step: 0.1 s is exactly two steps of
    // 0.05.
    for (float waited = 0; waited < seconds - 1e-4f; waited += 0.05f) engine->Step(0.05f);
  }

  QXTOOL::SuitBuyPanel* suit = nullptr;
};

}  // namespace

TEST_F(SuitBuyPanelTest, TheFirstShowingGivesTheOfferedSkinOncePerInstallation) {
  StartWithSuit();
  EXPECT_FALSE(Shown(suit->CloseBtn.Get())) << "hidden from the first frame";
  suit->Show();
  EXPECT_TRUE(Item(Type::Skin, 5).isUnlocked()) << "skin 5 is the one on offer";
  EXPECT_EQ(Prefs().GetInt("MAONV"), 1);
  EXPECT_EQ(Shop().currentEquipedItems.at(static_cast<int>(Type::Skin)), 5) << "she wears the gift";
  // Skin 5 is owned by now, so the second Show offers skin 1; MAONV is already 1 and it stays
  // locked.
  suit->Hide();
  suit->Show();
  EXPECT_FALSE(Item(Type::Skin, 1).isUnlocked()) << "the next skin on offer is not given";
}

TEST_F(SuitBuyPanelTest, TheOfferShowsAfterHalfASecondAndItsCloseButtonThreeSecondsLater) {
  StartWithSuit();
  Prefs().SetInt("MAONV", 1);
  suit->Show();
  ASSERT_EQ(engine->GetTime().timeScale, 0);
  // The waits bracket both limits: 0.45 and 0.55 s lie around the half second, 3.45 and 3.55 s
  // around the close button's 3.5 s.
  Wait(0.45f);
  EXPECT_FALSE(Shown(suit->Head.Get()));
  EXPECT_FALSE(Shown(suit->UnlockBtn.Get()));
  Wait(0.1f);
  EXPECT_TRUE(Shown(suit->Head.Get()));
  EXPECT_EQ(suit->Head->sprite, "unlocked");
  EXPECT_TRUE(Shown(suit->UnlockBtn.Get()));
  EXPECT_FALSE(Shown(suit->CloseBtn.Get()));
  Wait(2.9f);
  EXPECT_FALSE(Shown(suit->CloseBtn.Get()));
  Wait(0.1f);
  EXPECT_TRUE(Shown(suit->CloseBtn.Get()));
}

TEST_F(SuitBuyPanelTest, TheUnlockVideoGrantsTheSkinOnlyWhenWatched) {
  StartWithSuit();
  Prefs().SetInt("MAONV", 1);
  BusRecorder bus;
  suit->Show();
  Wait(0.6f);
  suit->UnlockBtn->Click();
  ASSERT_EQ(ads->completions.size(), 1u);
  // The argument is the request's index. A failed video leaves the panel open, so the next click
  // adds request 1 beside request 0.
  ads->End(0, AdResult::Failed);
  EXPECT_TRUE(suit->IsShown()) << "a failed video changes nothing";
  EXPECT_FALSE(Item(Type::Skin, 5).isUnlocked());
  EXPECT_EQ(bus.Count("OnShopClose"), 0);

  suit->UnlockBtn->Click();
  ASSERT_EQ(ads->completions.size(), 2u);
  ads->End(1, AdResult::Success);
  EXPECT_FALSE(suit->IsShown());
  EXPECT_EQ(engine->GetTime().timeScale, 1);
  EXPECT_TRUE(Item(Type::Skin, 5).isUnlocked());
  EXPECT_EQ(bus.Count("OnShopClose"), 1);
}

TEST_F(SuitBuyPanelTest, WithNoSkinOnOfferTheButtonsShowAndTheVideoOnlyHides) {
  StartWithSuit({});
  BusRecorder bus;
  suit->Show();
  EXPECT_EQ(Prefs().GetInt("MAONV"), 0) << "no gift without a skin";
  Wait(0.6f);
  EXPECT_TRUE(Shown(suit->Head.Get()));
  EXPECT_EQ(suit->Head->sprite, "earlier_picture");
  EXPECT_TRUE(Shown(suit->UnlockBtn.Get()));
  suit->UnlockBtn->Click();
  ads->End(0, AdResult::Success);
  EXPECT_FALSE(suit->IsShown());
  // Even a watched video announces no shop change here, because there was no skin to grant.
  EXPECT_EQ(bus.Count("OnShopClose"), 0);
}
