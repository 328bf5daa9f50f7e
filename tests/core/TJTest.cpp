/*
 * Sends the game's statistics events and checks them in three places: the service's event list,
 * the log and the file in the data folder. TJ is reached through a process-wide accessor while the
 * fixture replaces the engine under it, so several tests also show that its state follows the
 * current engine. Stage times are produced by stepping the engine by whole seconds or fractions of
 * them.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/GameManager.h"
#include "core/TJ.h"
#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "backends/desktop/DesktopStatisticsService.h"
#include "platform/publisher/StatisticsService.h"
#include "publisher/AdFakes.h"
#include "support/TempDir.h"

using namespace Platform;

namespace Platform {
// GoogleTest finds PrintTo through the argument's namespace, so it has to be declared in Platform.
// It makes a failed comparison show the event's name and attributes.
void PrintTo(const StatisticsEvent& event, std::ostream* out) { *out << event.name << Json(event.attributes).dump(); }
}  // namespace Platform

namespace {

struct TJTest : ::testing::Test {
  void SetUp() override {
    Log::SetEchoToStderr(false);
    Log::TakeLines();
    engine = std::make_unique<Engine>(Options());
  }
  void TearDown() override {
    // The engine is shut down while the echo is still off, so lines it logs on the way out stay
    // off stderr.
    engine.reset();
    Log::SetEchoToStderr(true);
  }
  EngineOptions Options() {
    EngineOptions options = GameTypesOptions();
    options.dataDir = data.Path();
    return options;
  }
  // The cast is to a reference, so it throws if the engine uses another statistics service.
  DesktopStatisticsService& Stats() { return dynamic_cast<DesktopStatisticsService&>(StatisticsService::Of(*engine)); }
  // Needs at least one recorded event, as back() on an empty list is undefined.
  StatisticsEvent Last() { return Stats().Events().back(); }

  // Declared before the engine so that it is destroyed after it, and the folder outlasts the
  // engine that writes to it.
  TempDir data;
  std::unique_ptr<Engine> engine;
};

}  // namespace

TEST_F(TJTest, StageTimeRoundsHalvesToEvenAndStopsAt300WhateverTheTimeScale) {
  struct Case {
    float seconds;
    float timeScale;
    const char* time;
  };
  // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Twelve minutes are 720 s and
  // stop at 300. The last row freezes game time and still counts 4, so the stage clock ignores the
  // time scale.
  const Case cases[] = {{2.5f, 1, "2"}, {3.5f, 1, "4"}, {2.4f, 1, "2"}, {12 * 60, 1, "300"}, {3.5f, 0, "4"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    // The new engine is built before the old one is destroyed, so both exist for a moment, and the
    // calls below have to reach the new one.
    engine = std::make_unique<Engine>(Options());
    engine->SetTimeScale(c.timeScale);
    TJ::inst().StartGame();
    engine->Step(c.seconds);
    TJ::inst().GameFinish(1);
    EXPECT_EQ(Last(), (StatisticsEvent{"self_InGame", {{"level", "1"}, {"result", "1"}, {"time", c.time}}}));
  }
}

TEST_F(TJTest, ALevelStartReportsTheShownLevelAndLogsItsValues) {
  engine->Step(1.5f);
  GlamDash::GameManager::Instance()->currentLevel = 4;
  TJ::inst().StartGame();
  EXPECT_EQ(Last(), (StatisticsEvent{"self_Start", {{"start", "1"}, {"level", "5"}}}));
  EXPECT_FLOAT_EQ(TJ::timeStageEnter, 1.5f);
  std::vector<std::string> lines;
  for (const LogLine& line : Log::TakeLines()) {
    if (line.text.rfind("StartGame:", 0) == 0) lines.push_back(line.text);
  }
  // In order, these are the time the stage was entered, the start value and the shown level, which
  // is currentLevel plus one: 4 becomes 5.
  EXPECT_EQ(lines, (std::vector<std::string>{"StartGame:1.5", "StartGame:1", "StartGame:5"}));
}

TEST_F(TJTest, ShopGainsAndReadyVideosCarryTheirAttributes) {
  struct Case {
    std::function<void()> send;
    StatisticsEvent event;
    const char* logLine;
  };
  // Only the three listed ad positions are passed on. For others, such as "banner", the event is
  // still sent but without attributes, and no ad_pos line is logged.
  const Case cases[] = {
      {[] { TJ::inst().self_Shop_special("Skin4"); }, {"self_Shop", {{"special", "Skin4"}}}, "self_Shop_special:Skin4"},
      {[] { TJ::inst().self_Shop_boys("Guy2"); }, {"self_Shop", {{"boys", "Guy2"}}}, "self_Shop_boys:Guy2"},
      {[] { TJ::inst().self_Shop_outfits(); }, {"self_Shop", {{"outfits", ""}}}, "self_Shop_outfits:"},
      {[] { TJ::inst().ad_video_ready("double_tavo"); },
       {"ad_video_ready", {{"ad_pos", "double_tavo"}}},
       "ad_pos:double_tavo"},
      {[] { TJ::inst().ad_video_ready("shop_tavo"); },
       {"ad_video_ready", {{"ad_pos", "shop_tavo"}}},
       "ad_pos:shop_tavo"},
      {[] { TJ::inst().ad_video_ready("dj_tavo"); }, {"ad_video_ready", {{"ad_pos", "dj_tavo"}}}, "ad_pos:dj_tavo"},
      {[] { TJ::inst().ad_video_ready("banner"); }, {"ad_video_ready", {}}, nullptr},
      {[] { TJ::inst().ad_video_ready("gift_tavo"); }, {"ad_video_ready", {}}, nullptr},
      {[] { TJ::inst().app_home_show(); }, {"app_home_show", {}}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event.name);
    // Cleared for each row, so a line logged by an earlier one cannot satisfy or break the check.
    Log::TakeLines();
    c.send();
    EXPECT_EQ(Last(), c.event);
    if (c.logLine != nullptr) {
      EXPECT_TRUE(Log::Contains(c.logLine));
    } else {
      EXPECT_FALSE(Log::Contains("ad_pos:"));
    }
  }
}

TEST_F(TJTest, EventsAreAppendedToTheDataFolderAsJsonLines) {
  TJ::inst().app_loading_show();
  TJ::inst().self_Shop_special("Skin4");
  // Destroying the engine ends its use of the file before the test reads it.
  engine.reset();
  std::ifstream in(data.Path() / DesktopStatisticsService::kFileName);
  std::string first;
  std::string second;
  std::getline(in, first);
  std::getline(in, second);
  // The empty attributes are spelled as Json::object() because empty braces would make a null
  // value, which does not equal {}.
  EXPECT_EQ(Json::parse(first), (Json{{"name", "app_loading_show"}, {"attributes", Json::object()}}));
  EXPECT_EQ(Json::parse(second), (Json{{"name", "self_Shop"}, {"attributes", {{"special", "Skin4"}}}}));
}

TEST_F(TJTest, ALevelFinishedWithoutAStartInThisRunCountsFromStartUp) {
  engine->Step(100);
  // Sets the static enter time to 100. If it outlived the engine, the time after the restart would
  // come out as 7 - 100 = -93 instead of 7.
  TJ::inst().StartGame();
  engine = std::make_unique<Engine>(Options());  // the app closed and opened again
  engine->Step(7);
  EXPECT_EQ(TJ::inst().getStageTime(), 7);
}
