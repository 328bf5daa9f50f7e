/*
 * Checks how AdManager turns one OpenAd call into calls on the ad service, statistics, hints and
 * callback answers. A fake service stands in the engine and records its calls; it keeps each
 * completion until the test ends it, so a test decides when a video finishes, with what result and
 * how often. Requests with a callback follow the rewarded path, those without one the interstitial
 * path, and the IsDebug answer cuts both short.
 */
#include <gtest/gtest.h>

#include "core/BusSystem.h"
#include "core/GameManager.h"
#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "backends/desktop/DesktopStatisticsService.h"
#include "platform/ui/Text.h"
#include "publisher/AdFakes.h"
#include "publisher/AdManager.h"
#include "screens/HintPanel.h"

using namespace Platform;
using QXTOOL::AdManager;
using Calls = std::vector<std::string>;

namespace {

struct AdManagerTest : ::testing::Test {
  void SetUp() override {
    Log::SetEchoToStderr(false);
    Log::TakeLines();
  }
  void TearDown() override { Log::SetEchoToStderr(true); }

  // The message on screen, or empty when no hint is up.
  std::string Hint() const {
    // Both the panel and its box may be missing before a hint was ever shown. An inactive box also
    // counts as no hint, even if its text still holds the last message.
    HintPanel* hints = HintPanel::Instance();
    SceneObject* box = hints != nullptr ? hints->ImageBox.Get() : nullptr;
    return box != nullptr && box->ActiveSelf() ? hints->text->GetText() : "";
  }
  const std::vector<StatisticsEvent>& Stats() {
    // The cast is to a reference, so a different statistics service would throw std::bad_cast
    // instead of yielding null.
    return dynamic_cast<DesktopStatisticsService&>(StatisticsService::Of(engine)).Events();
  }
  // The callback's answers, in order.
  std::function<void(bool)> Collect() {
    return [this](bool success) { results.push_back(success); };
  }

  // Members are built in this order, and InstallFakeAds needs the finished engine. The engine owns
  // the fake; ads is only a reference to it.
  Engine engine{GameTypesOptions()};
  FakeAdService& ads = InstallFakeAds(engine);
  std::vector<bool> results;
};

}  // namespace

TEST_F(AdManagerTest, ARewardedVideoThatIsNotReadySaysSoAndNeverCallsBack) {
  ads.ready["double_tavo"] = false;
  AdManager::Instance().OpenAd("double_tavo", Collect());
  EXPECT_EQ(ads.calls, (Calls{"close load_msg", "is_ready double_tavo"}));
  EXPECT_EQ(Hint(), "广告准备中");
  EXPECT_TRUE(results.empty());
  EXPECT_TRUE(Stats().empty()) << "only a ready video is reported";
}

TEST_F(AdManagerTest, AWatchedVideoCallsBackTrueAFailedOneFalseWithItsHint) {
  struct Case {
    AdResult result;
    bool success;
    const char* hint;
  };
  const Case cases[] = {{AdResult::Success, true, ""},
                        {AdResult::Failed, false, "广告播放失败"},
                        {AdResult::NotReady, false, "广告播放失败"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.result));
    engine.Step(3);  // any earlier hint is gone
    results.clear();
    // Dropping the completions of earlier cases makes End(0, ...) below address the video opened
    // in this round.
    ads.completions.clear();
    ads.calls.clear();
    AdManager::Instance().OpenAd("double_tavo", Collect());
    EXPECT_EQ(ads.calls, (Calls{"close load_msg", "is_ready double_tavo", "open double_tavo with callback"}));
    EXPECT_EQ(Stats().back().name, "ad_video_ready");
    EXPECT_TRUE(results.empty()) << "nothing before the video ends";
    ads.End(0, c.result);
    EXPECT_EQ(results, std::vector<bool>{c.success});
    EXPECT_EQ(Hint(), c.hint);
  }
}

TEST_F(AdManagerTest, AnEndReportedTwiceOrAfterTheRequesterIsGoneGrantsNothingMore) {
  AdManager::Instance().OpenAd("gift_tavo", Collect());
  ads.End(0, AdResult::Success);
  // The fake keeps a completion after using it, so the same end can be reported again, here once
  // as a success and once as a failure.
  ads.End(0, AdResult::Success);
  ads.End(0, AdResult::Failed);
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_TRUE(Log::Contains("ad gift_tavo reported its end again"));
  EXPECT_EQ(Hint(), "") << "the late failure is not shown either";

  SceneObject* requester = engine.CreateObject("ShopItem");
  // Shared with the callback, so the count can still be read whatever becomes of the requester.
  auto granted = std::make_shared<int>(0);
  auto touch = [granted, requester](bool) {
    ++*granted;
    requester->SetActive(true);
  };
  // Passing the requester as third argument ties the callback to its lifetime. The lambda itself
  // holds a plain pointer and could not tell that the object is gone.
  AdManager::Instance().OpenAd("skin_tavo", touch, requester);
  engine.Destroy(requester);
  engine.Step(1.0f / 60);
  // Index 1, because the completion of gift_tavo from the first half is still at index 0.
  ads.End(1, AdResult::Success);
  EXPECT_EQ(*granted, 0) << "the callback would have touched a destroyed object";
}

TEST_F(AdManagerTest, InterstitialsAskTheLevelRuleExceptTheBanner) {
  // currentLevel counts from 0 while the level rule is asked with a count from 1, so 0 here
  // appears as "may_open level_up 1" below.
  GlamDash::GameManager::Instance()->currentLevel = 0;
  AdManager::Instance().OpenAd("banner");
  AdManager::Instance().OpenAd("level_up");
  EXPECT_EQ(ads.calls, (Calls{"open banner", "may_open level_up 1", "open level_up"}));
  ads.calls.clear();
  // The fake allows a level when it is at least the gate: 1 >= 3 is false, so game_win is asked
  // about but not opened.
  ads.gate = 3;
  AdManager::Instance().OpenAd("game_win");
  AdManager::Instance().OpenAd("banner");
  EXPECT_EQ(ads.calls, (Calls{"may_open game_win 1", "open banner"})) << "the gate refuses, the banner is never asked";
}

TEST_F(AdManagerTest, TheDebugSwitchMakesEveryVideoSucceedAtOnceAndInterstitialsOnlyLog) {
  AnswerPublisher(engine, {{"IsDebug", true}});
  // The service would say no, so a true answer from IsAdReady shows that debug mode does not
  // consult it.
  ads.ready["double_tavo"] = false;
  EXPECT_TRUE(AdManager::Instance().IsAdReady("double_tavo"));
  EXPECT_TRUE(Log::Contains("debugReady:double_tavo"));
  ads.calls.clear();
  AdManager::Instance().OpenAd("double_tavo", Collect());
  // An explicit null callback still takes the video path, as its own "close load_msg" below shows,
  // and success is then reported to nobody.
  AdManager::Instance().OpenAd("double_tavo", nullptr);
  AdManager::Instance().OpenAd("level_up");
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_EQ(ads.calls, (Calls{"close load_msg", "close load_msg"})) << "no other call reaches the SDK";
  EXPECT_TRUE(Log::Contains("debugOpen:level_up"));
  EXPECT_EQ(Hint(), "");
}

TEST_F(AdManagerTest, TheGatewayAndTheReporterAreReachedByNameWithoutAnInstance) {
  ads.ready["double_tavo"] = false;
  const ClassInfo* gateway = engine.Types().Find("QXTOOL.AdManager");
  ASSERT_NE(gateway, nullptr);
  // The null first argument is the missing instance: these operations can be invoked on the class
  // alone, with their arguments as a Json array.
  OpResult ready = gateway->FindOp("IsAdReady")->invoke(nullptr, Json::array({"double_tavo"}), {});
  EXPECT_TRUE(ready.ok);
  EXPECT_EQ(ready.value, false);
  EXPECT_TRUE(gateway->FindOp("OpenAd")->invoke(nullptr, Json::array({"banner"}), {}).ok);
  EXPECT_EQ(ads.calls.back(), "open banner");
  const ClassInfo* reporter = engine.Types().Find("TJ");
  ASSERT_NE(reporter, nullptr);
  EXPECT_TRUE(reporter->FindOp("self_Shop_boys")->invoke(nullptr, Json::array({"Guy2"}), {}).ok);
  EXPECT_EQ(Stats().back(), (StatisticsEvent{"self_Shop", {{"boys", "Guy2"}}}));
}
