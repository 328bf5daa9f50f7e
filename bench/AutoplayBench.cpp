#include <benchmark/benchmark.h>

#include "app/AutoplayRunner.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "platform/diagnostics/Log.h"

namespace {

// Every level of the game in turn, played by the good bot from the start
// tap to the end line and its claim: game time against real time. The bot's
// reading and planning is part of the measure, as are the levels' own
// frames; the game's start is not.
void BotPlaysEveryLevel(benchmark::State& state) {
  Platform::Log::SetEchoToStderr(false);
  GlamDash::AutoplayOptions options;
  options.startDelay = 0.5f;
  GlamDash::AutoplayRunner runner(options);
  if (std::string error = runner.Start(); !error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  int levels = GlamDash::GameManager::Instance()->levelMan->GetLevelLenght();
  int next = 0;
  runner.LoadTemplate(next);
  double simulated = 0;
  int lost = 0;
  for (auto _ : state) {
    next = (next + 1) % levels;
    double before = runner.GetEngine().GetTime().time;
    GlamDash::LevelResult result = runner.PlayLevel(true, next);
    simulated += runner.GetEngine().GetTime().time - before;
    lost += result.outcome == GlamDash::LevelResult::Outcome::Won ? 0 : 1;
  }
  state.counters["levels"] = static_cast<double>(levels);
  state.counters["lost"] = lost;
  state.counters["times_real_time"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  Platform::Log::SetEchoToStderr(true);
}
// One round over every level per measurement.
BENCHMARK(BotPlaysEveryLevel)->Unit(benchmark::kMillisecond)->Iterations(32);

}  // namespace
