/*
 * Builds a one-button shop page from JSON and checks when a rewarded-video button hides itself and
 * how it writes its caption. Readiness comes from a fake ad service on the same engine and has to
 * be set before Make, because the button asks as the page is built. Tests that build a second page
 * destroy the first and step a frame, since both would answer to the same paths.
 */
#include <gtest/gtest.h>

#include "core/GameTypeNames.h"
#include "platform/scene/ContentLoader.h"
#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "publisher/AdFakes.h"
#include "shop/RVButton.h"

using namespace Platform;
using GlamDash::RewardedVideoPlacement;
using GlamDash::RVButton;

namespace {

struct RVButtonTest : ::testing::Test {
  void SetUp() override {
    Log::SetEchoToStderr(false);
    Log::TakeLines();
  }
  void TearDown() override { Log::SetEchoToStderr(true); }

  // A shop page with a video button on it, and its caption label.
  RVButton* Make(RewardedVideoPlacement placement, const std::string& caption = "") {
    Json scene = Json::parse(R"([{"name": "Page", "children": [
      {"name": "Free", "components": [
        {"type": "Button"},
        {"type": "GlamDash.RVButton", "fields": {"rewardText": {"path": "Page/Free/Caption", "type": "Text"}}}],
       "children": [{"name": "Caption", "components": [{"type": "Text", "fields": {"text": "old"}}]}]}]}])");
    // The indexes follow the literal above: the page, its first child, then that child's second
    // component, the RVButton. Moving a component in the literal means changing them too.
    Json& fields = scene[0]["children"][0]["components"][1]["fields"];
    fields["textFormat"] = caption;
    fields["placement"] = std::string(EnumName(placement));
    ContentLoader loader(engine);
    EXPECT_TRUE(loader.Build(scene, nullptr, "test"));
    return engine.FindByPath("Page/Free")->GetComponent<RVButton>();
  }
  std::string Caption() { return engine.FindByPath("Page/Free/Caption")->GetComponent<Text>()->GetText(); }

  Engine engine{GameTypesOptions()};
  // Declared after engine because members are initialised in order of declaration and the fakes
  // are installed on that engine.
  FakeAdService& ads = InstallFakeAds(engine);
};

}  // namespace

TEST_F(RVButtonTest, HidesItsButtonWhileItsVideoIsNotReady) {
  struct Case {
    RewardedVideoPlacement placement;
    const char* position;
  };
  const Case cases[] = {{RewardedVideoPlacement::Endgame, "dj_tavo"},
                        {RewardedVideoPlacement::Shop, "gift_tavo"},
                        {RewardedVideoPlacement::ShopItem, "skin_tavo"},
                        {RewardedVideoPlacement::Bundle, "box_tavo"}};
  for (const Case& c : cases) {
    for (bool ready : {true, false}) {
      SCOPED_TRACE(std::string(c.position) + (ready ? " ready" : " not ready"));
      // Each placement is tried in both states, so a button that asked under the wrong position
      // name would fail in one of them.
      ads.ready[c.position] = ready;
      RVButton* button = Make(c.placement);
      EXPECT_EQ(button->Object().ActiveSelf(), ready);
      EXPECT_EQ(button->claimButton.Get(), button->GetComponent<Button>());
      engine.Destroy(engine.FindByPath("Page"));
      engine.Step(1.0f / 60);
    }
  }
}

TEST_F(RVButtonTest, AHiddenButtonStaysHiddenWhenItsPageShowsAgain) {
  ads.ready["skin_tavo"] = false;
  RVButton* button = Make(RewardedVideoPlacement::ShopItem);
  // The video becomes ready after the button hid, yet toggling the page does not help: the
  // button's own flag is off, so showing its parent does not enable it.
  ads.ready["skin_tavo"] = true;
  SceneObject* page = engine.FindByPath("Page");
  page->SetActive(false);
  page->SetActive(true);
  EXPECT_FALSE(button->Object().ActiveSelf());
  button->Object().SetActive(true);
  EXPECT_TRUE(button->Object().ActiveSelf()) << "shown by hand, it asks again and finds the video ready";
}

TEST_F(RVButtonTest, AChestButtonIsLeftAloneAndTheDebugSwitchShowsEveryButton) {
  ads.ready["dj_tavo"] = false;
  RVButton* chest = Make(RewardedVideoPlacement::Chest);
  EXPECT_TRUE(chest->Object().ActiveSelf());
  EXPECT_TRUE(ads.calls.empty()) << "no readiness asked";
  engine.Destroy(engine.FindByPath("Page"));
  engine.Step(1.0f / 60);
  AnswerPublisher(engine, {{"IsDebug", true}});
  // dj_tavo is still marked not ready, so it is the debug switch that keeps this button shown.
  EXPECT_TRUE(Make(RewardedVideoPlacement::Endgame)->Object().ActiveSelf());
}

TEST_F(RVButtonTest, WritesItsCaptionWithDoubledBracesMadeSingle) {
  // Doubled braces collapse wherever they stand, even unpaired: }}3{{ becomes }3{.
  Make(RewardedVideoPlacement::ShopItem, "{{免费}} 领取 }}3{{");
  EXPECT_EQ(Caption(), "{免费} 领取 }3{");
  engine.Destroy(engine.FindByPath("Page"));
  engine.Step(1.0f / 60);
  Make(RewardedVideoPlacement::ShopItem, "领取 {0}");
  EXPECT_EQ(Caption(), "old") << "a placeholder with nothing to fill it leaves the label";
  EXPECT_TRUE(Log::Contains("has a lone brace"));
}
