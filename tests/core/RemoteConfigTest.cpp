/*
 * Checks the tuning values and what happens to the starting balances after a fetch. The scene is
 * empty, so the first Instance call has to make the config object. There is no wallet either, so a
 * bus recorder takes its place and shows which balances are handed out.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "core/BusRecorder.h"
#include "core/Const.h"
#include "core/RemoteConfig.h"
#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"

using namespace GlamDash;

namespace {

struct RemoteConfigTest : ::testing::Test {
  void SetUp() override {
    Platform::Log::SetEchoToStderr(false);
    Platform::Log::TakeLines();
  }
  void TearDown() override {
    BusSystem::ClearAll();
    Platform::Log::SetEchoToStderr(true);
  }
  Platform::Engine engine;
};

}  // namespace

TEST_F(RemoteConfigTest, ADefaultForEveryParameterEvenWhenMadeOnDemand) {
  struct Case {
    RemoteParameter param;
    int value;
  };
  const Case cases[] = {
      {RemoteParameter::CashRewardRV, 300},     {RemoteParameter::CashReward, 100},
      {RemoteParameter::InitialDiamonds, 100},  {RemoteParameter::InitialCash, 0},
      {RemoteParameter::SteerSpeed, 3},         {RemoteParameter::WalkSpeed, 10},
      {RemoteParameter::InterstitialTimer, 30}, {RemoteParameter::FirstInterstitialTimer, 30},
  };
  RemoteConfig* config = RemoteConfig::Instance();  // none in the scene
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->Object().Name(), "RemoteConfig");
  // The count ties the defaults to the table above: a new parameter with a default needs a row
  // there too.
  EXPECT_EQ(config->defaults.size(), 8u);
  for (const Case& c : cases) EXPECT_EQ(config->GetRemoteValue(c.param), c.value) << static_cast<int>(c.param);
  EXPECT_EQ(RemoteConfig::Instance(), config);
}

TEST_F(RemoteConfigTest, AParameterOutsideTheListAnswersZero) {
  // 8 is the first number past the eight parameters, and the cast lets it reach the lookup, which
  // logs it and answers 0.
  EXPECT_EQ(RemoteConfig::Instance()->GetRemoteValue(static_cast<RemoteParameter>(8)), 0);
  EXPECT_TRUE(Platform::Log::Contains("no tuning parameter 8"));
}

TEST_F(RemoteConfigTest, AFetchLogsItsOutcomeAndGivesUnsavedBalancesTheirStart) {
  struct Case {
    RemoteConfig::FetchTask task;
    const char* line;
  };
  // Several flags are set at once to fix their priority: canceled wins over an error, and an error
  // wins over completion. Testing completion first would report every row as a success.
  const Case cases[] = {
      {{true, true, true}, "Fetch canceled."},
      {{false, true, true}, "Fetch encountered an error."},
      {{false, false, true}, "Fetch completed successfully!"},
  };
  RemoteConfig* config = RemoteConfig::Instance();
  for (const Case& c : cases) {
    Platform::Log::TakeLines();
    BusRecorder bus;
    config->FetchComplete(c.task);
    std::vector<std::string> fetchLines;
    for (const Platform::LogLine& line : Platform::Log::TakeLines()) {
      // rfind with position 0 can only match at the start of the text, so this keeps the lines
      // that begin with "Fetch".
      if (line.text.rfind("Fetch", 0) == 0) fetchLines.push_back(line.text);
    }
    EXPECT_EQ(fetchLines, std::vector<std::string>{c.line});
    // Every outcome hands out the balances, even a canceled or failed fetch. Since nothing stores
    // them here, each row sees the same two calls, in a fixed order.
    ASSERT_EQ(bus.Count("OnUpdateCurrency"), 2) << "nothing saved yet, and no wallet to save it";
    EXPECT_EQ(std::get<CurrencyType>(bus.raises[0].args[0]), CurrencyType::HC);
    EXPECT_EQ(std::get<float>(bus.raises[0].args[1]), 100.0f);
    EXPECT_EQ(std::get<CurrencyType>(bus.raises[1].args[0]), CurrencyType::SC);
  }
  // A saved balance of 0 still counts as saved. The key's presence decides, not its value;
  // otherwise a player who had spent everything would get the starting amount again.
  engine.Prefs().SetInt(Const::CURRENTCASH_PREF, 0);
  engine.Prefs().SetInt(Const::CURRENTDIAMONDS_PREF, 0);
  BusRecorder bus;
  config->FetchComplete({false, false, true});
  EXPECT_EQ(bus.Count("OnUpdateCurrency"), 0);
}
