/*
 * Drives the ad automation through its probes: scripts ad outcomes and the level gate, lets game
 * code ask for ads, then reads back the requests and statistics that resulted. The fixture fills
 * the probes once and announces each engine to them after its creation and before its destruction.
 * Scripts and statistics not yet taken outlast an engine, so a test may call Stop and Start
 * between two steps and still find them.
 */
#include <gtest/gtest.h>

#include "app/AdAutomation.h"
#include "core/TJ.h"
#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/publisher/AdService.h"
#include "publisher/AdFakes.h"
#include "publisher/AdManager.h"

using namespace Platform;
using Platform::Automation::AdScript;

namespace {

struct AdAutomationTest : ::testing::Test {
  void SetUp() override {
    Log::SetEchoToStderr(false);
    // Start already calls through the probes, so they have to be filled first.
    automation.Fill(probes);
    Start();
  }
  void TearDown() override {
    Stop();
    Log::SetEchoToStderr(true);
  }
  void Start() {
    engine = std::make_unique<Engine>(GameTypesOptions());
    probes.engineStarted(*engine);
  }
  void Stop() {
    // Makes a repeated Stop harmless. The probe is told while the engine still exists, because it
    // receives a reference to it.
    if (!engine) return;
    probes.engineStopping(*engine);
    engine.reset();
  }
  // The position is Json because a script may name it as a string or as a placement number such as
  // 3.
  static AdScript Outcome(Json position, std::string outcome, double delay = 0) {
    AdScript script;
    script.position = std::move(position);
    script.outcome = std::move(outcome);
    script.delay = delay;
    return script;
  }

  GlamDash::AdAutomation automation;
  Automation::AutomationProbes probes;
  std::unique_ptr<Engine> engine;
};

}  // namespace

TEST_F(AdAutomationTest, ScriptsHoldAcrossRestartsAndTheStateShowsEveryRequest) {
  ASSERT_EQ(probes.scriptAds(Outcome("double_tavo", "not_ready")), "");
  Stop();
  Start();
  EXPECT_FALSE(AdService::Of(*engine).IsReady("double_tavo"));
  QXTOOL::AdManager::Instance().OpenAd("banner");
  QXTOOL::AdManager::Instance().OpenAd("level_up");
  QXTOOL::AdManager::Instance().OpenAd("gift_tavo", [](bool) {});
  Json state = probes.takeAdState();
  EXPECT_EQ(state["open"], (Json{"banner", "level_up", "gift_tavo"}));
  // The first entry is the direct IsReady call above. Of the three OpenAd calls, only the one with
  // a callback closes load_msg and asks for readiness before it opens.
  EXPECT_EQ(state["requests"], Json::parse(R"([
    {"op": "is_ready", "position": "double_tavo"},
    {"op": "open", "position": "banner", "callback": false},
    {"op": "may_open", "position": "level_up", "level": 1},
    {"op": "open", "position": "level_up", "callback": false},
    {"op": "close", "position": "load_msg"},
    {"op": "is_ready", "position": "gift_tavo"},
    {"op": "open", "position": "gift_tavo", "callback": true}])"));
  EXPECT_EQ(probes.takeAdState()["requests"], Json::array()) << "drained";
}

TEST_F(AdAutomationTest, TheGateAndPlacementNumbersScriptTheService) {
  ASSERT_EQ(probes.scriptAds([] {
    AdScript gate;
    gate.setsGate = true;
    gate.gate = 5;
    return gate;
  }()),
            "");
  EXPECT_FALSE(AdService::Of(*engine).MayOpen("game_win", 4));
  ASSERT_EQ(probes.scriptAds(Outcome(3, "fail")), "") << "3 is ShopItem: skin_tavo";
  // Starts as true, so the false checked below can only have come from the callback.
  bool result = true;
  QXTOOL::AdManager::Instance().OpenAd("skin_tavo", [&](bool success) { result = success; });
  engine->Step(0.05f);
  EXPECT_FALSE(result);
  // A script is refused by returning a message; the empty string means it was accepted.
  EXPECT_NE(probes.scriptAds(Outcome(2, "ready")), "") << "Chest has no position";
  EXPECT_NE(probes.scriptAds(Outcome(42, "ready")), "");
}

TEST_F(AdAutomationTest, StatsAreDrainedInOrderAcrossARestart) {
  TJ::inst().app_loading_show();
  Stop();
  Start();
  TJ::inst().ad_video_ready("dj_tavo");
  EXPECT_EQ(probes.takeStats(), Json::parse(R"([
    {"name": "app_loading_show", "attributes": {}},
    {"name": "ad_video_ready", "attributes": {"ad_pos": "dj_tavo"}}])"));
  EXPECT_EQ(probes.takeStats(), Json::array());
}
