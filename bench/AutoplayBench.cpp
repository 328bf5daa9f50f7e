#include <benchmark/benchmark.h>

#include "app/AutoplayRunner.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "platform/diagnostics/Log.h"

namespace {

double PerLevel(double total, benchmark::State& state) { return total / static_cast<double>(state.iterations()); }

// Every level of the game in turn, played by the good bot from the start
// screen through the run and its claim: game time against CPU time. The
// bot's reading and planning is part of the measure, as are the levels' own
// frames and the screens between them; the game's start is not. Besides
// the whole loop, the run alone (from the start tap to the end line, the bot
// steering) and each screen are shown on their own.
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
  GlamDash::Spent start, run, end, load;
  for (auto _ : state) {
    next = (next + 1) % levels;
    double before = runner.GetEngine().GetTime().time;
    GlamDash::LevelResult result = runner.PlayLevel(true, next);
    simulated += runner.GetEngine().GetTime().time - before;
    lost += result.outcome == GlamDash::LevelResult::Outcome::Won ? 0 : 1;
    start += result.startScreen;
    run += result.running;
    end += result.endScreen;
    load += result.loading;
  }
  state.counters["levels"] = static_cast<double>(levels);
  state.counters["lost"] = lost;
  state.counters["times_real_time"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
  state.counters["run_times_real_time"] = run.cpu > 0 ? run.game / run.cpu : 0;
  state.counters["run_us_per_frame"] = run.frames > 0 ? 1e6 * run.cpu / static_cast<double>(run.frames) : 0;
  state.counters["run_ms"] = 1e3 * PerLevel(run.cpu, state);
  state.counters["start_screen_ms"] = 1e3 * PerLevel(start.cpu, state);
  state.counters["end_screen_ms"] = 1e3 * PerLevel(end.cpu, state);
  state.counters["load_ms"] = 1e3 * PerLevel(load.cpu, state);
  state.counters["screen_frames"] = PerLevel(static_cast<double>(start.frames + end.frames), state);
  Platform::Log::SetEchoToStderr(true);
}
// One round over every level per measurement.
BENCHMARK(BotPlaysEveryLevel)->Unit(benchmark::kMillisecond)->Iterations(32);

}  // namespace
