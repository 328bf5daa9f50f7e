#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/diagnostics/Log.h"
#include "platform/storage/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// About what a player's save holds.
constexpr int kKeys = 50;

fs::path BenchFolder(const std::string& name) {
  const fs::path folder = fs::temp_directory_path() / ("glamdash-bench-" + name + "-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// Percentiles matter here, not the mean: one slow flush is a dropped frame.
void ReportPercentiles(benchmark::State& state, std::vector<double>& micros) {
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  const auto at = [&](double fraction) {
    return micros[std::min(micros.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(micros.size())))];
  };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = micros.back();
}

template <typename Flush>
void TimeFlushes(benchmark::State& state, Flush&& flush) {
  std::vector<double> micros;
  micros.reserve(static_cast<std::size_t>(state.max_iterations));
  int coins = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    flush(++coins);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    micros.push_back(seconds * 1e6);
  }
  ReportPercentiles(state, micros);
}

void FillStore(Platform::PreferenceStore& store) {
  for (int i = 0; i < kKeys; ++i) store.SetString("key." + std::to_string(i), "value " + std::to_string(i));
  store.Sync();
}

void BM_PreferenceStoreFlush(benchmark::State& state) {
  Platform::Log::SetEchoToStderr(false);
  const fs::path folder = BenchFolder("store");
  {
    Platform::PreferenceStore store;
    if (!store.Open(folder / "prefs.db")) state.SkipWithError("cannot open the store");
    FillStore(store);
    TimeFlushes(state, [&](int coins) {
      store.SetInt("coins", coins);
      store.Save();
    });
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_PreferenceStoreFlush)->Iterations(20000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Level loads: a checkpoint with its disk syncs, waited for.
void BM_PreferenceStoreSync(benchmark::State& state) {
  Platform::Log::SetEchoToStderr(false);
  const fs::path folder = BenchFolder("sync");
  {
    Platform::PreferenceStore store;
    if (!store.Open(folder / "prefs.db")) state.SkipWithError("cannot open the store");
    FillStore(store);
    TimeFlushes(state, [&](int coins) {
      store.SetInt("coins", coins);
      store.Sync();
    });
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_PreferenceStoreSync)->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);

bool WriteAll(int descriptor, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t count = write(descriptor, text.data() + written, text.size() - written);
    if (count <= 0) return false;
    written += static_cast<std::size_t>(count);
  }
  return true;
}

// The classic way: serialize everything, write a temp file, fsync, rename.
bool RewriteWholeFile(const fs::path& file, const fs::path& temp, const std::map<std::string, std::string>& values) {
  std::string text;
  for (const auto& [key, value] : values) text += key + '=' + value + '\n';
  const int descriptor = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (descriptor < 0) return false;
  const bool ok = WriteAll(descriptor, text) && fsync(descriptor) == 0;
  close(descriptor);
  return ok && std::rename(temp.c_str(), file.c_str()) == 0;
}

void BM_WholeFileRewriteFlush(benchmark::State& state) {
  const fs::path folder = BenchFolder("rewrite");
  std::map<std::string, std::string> values;
  for (int i = 0; i < kKeys; ++i) values["key." + std::to_string(i)] = "value " + std::to_string(i);
  const fs::path file = folder / "prefs.txt";
  const fs::path temp = folder / "prefs.txt.tmp";
  bool ok = true;
  TimeFlushes(state, [&](int coins) {
    values["coins"] = std::to_string(coins);
    ok = RewriteWholeFile(file, temp, values) && ok;
  });
  if (!ok) state.SkipWithError("a rewrite failed");
  fs::remove_all(folder);
}
BENCHMARK(BM_WholeFileRewriteFlush)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
