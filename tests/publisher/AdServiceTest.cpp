/*
 * Exercises the desktop ad service, which plays ads by script: an ad opens, stays up for its
 * showing time while the engine steps, and then reports its outcome to the completion. Note builds
 * completions that append to ended, so tests can check both the results and their order. Outcomes,
 * delays and the gate are scripted through Settings() or come from publisher.json and environment
 * variables when Start builds an engine on the temporary data folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/publisher/AdService.h"
#include "backends/desktop/AdSettings.h"
#include "backends/desktop/DesktopAdService.h"
#include "support/TempDir.h"

using namespace Platform;
using Positions = std::vector<std::string>;

namespace {

struct AdServiceTest : ::testing::Test {
  void SetUp() override {
    Log::SetEchoToStderr(false);
    Log::TakeLines();
  }
  void TearDown() override {
    // Environment variables belong to the whole process, so any left set would reach the engines
    // of later tests.
    for (const char* name : {"GLAMDASH_PUBLISHER_ads", "GLAMDASH_PUBLISHER_ads_double_tavo",
                             "GLAMDASH_PUBLISHER_adsGate", "GLAMDASH_PUBLISHER_adsDelay"}) {
      unsetenv(name);
    }
    Log::SetEchoToStderr(true);
  }
  DesktopAdService& Service() { return dynamic_cast<DesktopAdService&>(AdService::Of(*engine)); }
  void Start() { engine = std::make_unique<Engine>(EngineOptions{data.Path(), 1, true, {}}); }
  // What the callbacks were told, by position.
  AdService::Completion Note(const std::string& position) {
    // The position is captured by value because the completion runs in a later step, after the
    // argument is gone.
    return [this, position](AdResult result, const Json&) { ended.emplace_back(position, result); };
  }

  // Members are destroyed in reverse order, so the folder outlasts an engine that was started on
  // it.
  TempDir data;
  // This engine has an empty data path and so no settings file from the folder; tests that need
  // one write it and then call Start.
  std::unique_ptr<Engine> engine = std::make_unique<Engine>(EngineOptions{{}, 1, true, {}});
  std::vector<std::pair<std::string, AdResult>> ended;
};

}  // namespace

TEST_F(AdServiceTest, ByDefaultAnAdIsShownForAMomentOfRealTimeAndEndsInSuccess) {
  engine->SetTimeScale(0);  // a paused game does not hold an ad
  DesktopAdService& ads = Service();
  EXPECT_TRUE(ads.IsReady("double_tavo"));
  ads.Open("double_tavo", Note("double_tavo"));
  EXPECT_EQ(ads.OpenPositions(), Positions{"double_tavo"});
  // The two steps stop 0.1 s short of the default showing and then pass it by 0.1 s, which
  // brackets the moment the ad ends.
  engine->Step(AdSettings::kDefaultShowing - 0.1f);
  EXPECT_TRUE(ended.empty());
  engine->Step(0.2f);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0].second, AdResult::Success);
  EXPECT_TRUE(ads.OpenPositions().empty());
}

TEST_F(AdServiceTest, ScriptedPositionsAreNotReadyFailOrTakeLonger) {
  DesktopAdService& ads = Service();
  ASSERT_EQ(ads.Settings().Script("double_tavo", "not_ready"), "");
  ASSERT_EQ(ads.Settings().Script("gift_tavo", "fail", 0), "");
  ASSERT_EQ(ads.Settings().Script("skin_tavo", "success", 3), "");
  // An unknown outcome word is refused with a message, while the three calls above return an empty
  // string.
  EXPECT_NE(ads.Settings().Script("dj_tavo", "maybe"), "");
  EXPECT_FALSE(ads.IsReady("double_tavo"));
  // double_tavo is opened although it is not ready, to show that its completion is still told,
  // with NotReady.
  for (const char* position : {"double_tavo", "gift_tavo", "skin_tavo"}) ads.Open(position, Note(position));
  EXPECT_EQ(ads.OpenPositions(), (Positions{"gift_tavo", "skin_tavo"})) << "what is not ready is never shown";
  engine->Step(0.1f);
  using Ended = std::vector<std::pair<std::string, AdResult>>;
  EXPECT_EQ(ended, (Ended{{"double_tavo", AdResult::NotReady}, {"gift_tavo", AdResult::Failed}}));
  // The total is now 3.1 s, just past the 3 s scripted for skin_tavo.
  engine->Step(3);
  EXPECT_EQ(ended.back(), (std::pair<std::string, AdResult>{"skin_tavo", AdResult::Success}));
}

TEST_F(AdServiceTest, BannersAndNativeAdsStayOpenUntilClosedAndEveryRequestIsKept) {
  DesktopAdService& ads = Service();
  ads.Open("banner");
  ads.OpenNative("load_msg", {0, 0, 100, 50});
  // Scripted as not ready before it is requested, so the request has to wait. The five seconds
  // below neither show it nor drop it.
  ads.Settings().Script("mini_video", "not_ready");
  ads.OpenNativeWhenReady("mini_video", {0, 0, 100, 50});
  engine->Step(5);
  EXPECT_EQ(ads.OpenPositions(), (Positions{"banner", "load_msg"}));
  ads.Settings().Script("mini_video", "ready");
  engine->Step(0.1f);
  EXPECT_EQ(ads.OpenPositions(), (Positions{"banner", "load_msg", "mini_video"})) << "opened once it became ready";
  ads.Close("load_msg");
  // The gate is the lowest level allowed: with 3, level 2 is refused and level 3 passes.
  ads.Settings().SetGate(3);
  EXPECT_FALSE(ads.MayOpen("level_up", 2));
  EXPECT_TRUE(ads.MayOpen("level_up", 3));
  ads.Open("level_up", {});
  EXPECT_EQ(ads.OpenPositions(), (Positions{"banner", "mini_video", "level_up"}));

  std::vector<AdRequest> requests = ads.TakeRequests();
  // The seven are open banner, two native requests, close, may_open for 2 and for 3, and open
  // level_up. The later appearance of mini_video adds none, since it fulfils a request already
  // counted.
  ASSERT_EQ(requests.size(), 7u);
  EXPECT_EQ(requests[3].op, "close");
  EXPECT_EQ(requests[4].op, "may_open");
  EXPECT_EQ(requests[4].level, 2);
  EXPECT_EQ(requests[6].op, "open");
  // An empty completion is recorded as a request without a callback.
  EXPECT_FALSE(requests[6].callback);
  EXPECT_TRUE(ads.TakeRequests().empty());
  EXPECT_TRUE(Log::Contains("ad service: close load_msg"));
}

// What a window draws: videos with their time left and whether a reward
// hangs on them, native ads in the slot the game gave.
TEST_F(AdServiceTest, ShownAdsCarryWhatTheWindowDrawsAndAnEarlyCloseEndsTheVideo) {
  DesktopAdService& ads = Service();
  ads.OpenNative("load_msg", {60, 100, 600, 300});
  ads.Open("double_tavo", Note("double_tavo"));
  ads.Open("level_up");
  engine->Step(0.1f);
  // ShownAds lists the ads in the order they were opened, which the indexes below rely on.
  std::vector<ShownAd> shown = ads.ShownAds();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_TRUE(shown[0].native);
  EXPECT_EQ(shown[0].area, (Rect{60, 100, 600, 300}));
  EXPECT_TRUE(shown[1].video && shown[1].rewarded);
  EXPECT_GT(shown[1].secondsLeft, 0);
  EXPECT_TRUE(shown[2].video && !shown[2].rewarded);

  // Closed by the player before their end: the rewarded one reports a
  // failure (no reward), the interstitial simply goes.
  EXPECT_TRUE(ads.CloseEarly("double_tavo"));
  EXPECT_TRUE(ads.CloseEarly("level_up"));
  EXPECT_FALSE(ads.CloseEarly("load_msg")) << "a native ad has no close badge";
  EXPECT_FALSE(ads.CloseEarly("nowhere"));
  engine->Step(0.02f);
  // Only one end is noted, as level_up was opened without a completion.
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0], (std::pair<std::string, AdResult>{"double_tavo", AdResult::Failed}));
  EXPECT_EQ(ads.OpenPositions(), Positions{"load_msg"});
  EXPECT_FALSE(ads.CloseEarly("double_tavo")) << "closed once";
}

TEST_F(AdServiceTest, SettingsComeFromTheDataFolderThenTheEnvironment) {
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // Start builds the engine that reads it.
  std::ofstream(data.Path() / "publisher.json") << R"({"ads": {"gate": 2, "delay": 4,
      "positions": {"double_tavo": "success", "gift_tavo": {"outcome": "not_ready"}, "dj_tavo": {"outcome": 7}}}})";
  setenv("GLAMDASH_PUBLISHER_ads_double_tavo", "fail", 1);
  // Not a number, so it is refused with a log line and the delay of 4 from the file stays in
  // force, as ShowingOf("banner") shows below.
  setenv("GLAMDASH_PUBLISHER_adsDelay", "soon", 1);
  Start();
  AdSettings& settings = Service().Settings();
  EXPECT_EQ(settings.Gate(), 2);
  EXPECT_EQ(settings.OutcomeOf("double_tavo"), AdOutcome::Fail) << "the environment has the last word";
  // A position may be given as a bare word or as an object with an outcome. The 7 for dj_tavo is
  // neither word nor valid outcome and is only logged.
  EXPECT_EQ(settings.OutcomeOf("gift_tavo"), AdOutcome::NotReady);
  EXPECT_EQ(settings.OutcomeOf("banner"), AdOutcome::Ready);
  EXPECT_FLOAT_EQ(settings.ShowingOf("banner"), 4);
  EXPECT_TRUE(Log::Contains("position \"dj_tavo\" needs an outcome"));
  EXPECT_TRUE(Log::Contains("GLAMDASH_PUBLISHER_adsDelay=\"soon\" is not 0 to 3600 seconds"));
}

// 2^32 + 2 used to be read as a gate of 2.
TEST_F(AdServiceTest, NumbersBeyondTheirRangeAreRefusedNotWrapped) {
  // Each number here is outside its range: the gate does not fit an int, and both delays are far
  // from 0 to 3600.
  std::ofstream(data.Path() / "publisher.json") << R"({"ads": {"gate": 4294967298, "delay": 1e300,
      "positions": {"double_tavo": {"outcome": "fail", "delay": -1e300}}}})";
  Start();
  AdSettings& settings = Service().Settings();
  EXPECT_EQ(settings.Gate(), 0);
  EXPECT_FLOAT_EQ(settings.ShowingOf("banner"), AdSettings::kDefaultShowing);
  // The outcome "fail" is valid by itself, but the bad delay beside it rejects the whole entry, so
  // the position keeps the default.
  EXPECT_EQ(settings.OutcomeOf("double_tavo"), AdOutcome::Ready) << "a refused entry changes nothing";
  EXPECT_TRUE(Log::Contains("\"gate\" must be a level of 0 or more"));
  EXPECT_TRUE(Log::Contains("\"delay\" must be 0 to 3600 seconds"));
  EXPECT_TRUE(Log::Contains("position \"double_tavo\": an ad's showing must last 0 to 3600 seconds"));
}
