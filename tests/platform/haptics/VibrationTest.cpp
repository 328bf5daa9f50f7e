/*
 * Checks that a vibration request leaves two traces, a log line with its pattern and a name in the
 * headless backend's list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/headless/HeadlessBackend.h"
#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "platform/haptics/Vibration.h"

using namespace Platform;

TEST(VibrationTest, RequestsAreLoggedWithTheirPatternAndRecordedByName) {
  Log::SetEchoToStderr(false);
  // Lines left by earlier tests would upset the count and the indexes below, so they are taken out
  // first.
  Log::TakeLines();
  Engine engine;
  Vibration& vibration = Vibration::Of(engine);
  EXPECT_EQ(&Vibration::Of(engine), &vibration) << "one per engine";
  vibration.Short();
  vibration.Error();
  std::vector<LogLine> lines = Log::TakeLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "vibrate short: on 25 ms");
  EXPECT_EQ(lines[1].text, "vibrate error: on 5 ms off 5 ms on 5 ms");
  EXPECT_EQ(HeadlessBackend::Of(engine)->TakeVibrations(), (std::vector<std::string>{"short", "error"}));
  // The first call emptied the list.
  EXPECT_TRUE(HeadlessBackend::Of(engine)->TakeVibrations().empty());
  Log::SetEchoToStderr(true);
}
