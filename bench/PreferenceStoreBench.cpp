/*
 * Times how long saving a player's preferences takes and how long opening a saved store takes. The
 * flush benchmarks hand a lambda to TimeFlushes, which times each call by itself and passes the
 * samples to ReportPercentiles; rewriting a whole text file is the baseline for the two store
 * flushes. The open benchmark builds one intact store, then for each pass copies it, damages the
 * copy if asked and times just the Open call. Each benchmark works in its own temporary folder and
 * removes it at the end, after its store is gone.
 */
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
  // The process id keeps two benchmark processes running at once out of each other's folders.
  const fs::path folder = fs::temp_directory_path() / ("glamdash-bench-" + name + "-" + std::to_string(getpid()));
  // A folder left by an earlier process with the same id is emptied here; a missing one is no
  // error.
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// Percentiles matter here, not the mean: one slow flush is a dropped frame.
void ReportPercentiles(benchmark::State& state, std::vector<double>& micros) {
  // An empty list is what a benchmark skipped before its first pass delivers, and micros.back()
  // needs at least one sample.
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  const auto at = [&](double fraction) {
    // The index is the fraction of the count, rounded down and held to the last sample. With 10
    // samples p50 is index 5, the sixth fastest, and p99 is index 9, the same sample as the
    // maximum.
    return micros[std::min(micros.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(micros.size())))];
  };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = micros.back();
}

// Calls flush with 1, 2, 3 and so on, so each call has a changed value to write. Benchmarks using
// it must be registered with UseManualTime, or the times set here are not the ones reported.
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

// Ends with a sync so that the first timed flush does not also carry the fifty values written
// here.
void FillStore(Platform::PreferenceStore& store) {
  for (int i = 0; i < kKeys; ++i) store.SetString("key." + std::to_string(i), "value " + std::to_string(i));
  store.Sync();
}

void BM_PreferenceStoreFlush(benchmark::State& state) {
  Platform::Log::SetEchoToStderr(false);
  const fs::path folder = BenchFolder("store");
  {
    Platform::PreferenceStore store;
    // SkipWithError does not return: the lines below still run, but the timing loop then makes no
    // passes.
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

// A write may take fewer bytes than asked: if 4 of 10 go out, the next call starts at byte 4 with
// 6 left. Empty text succeeds without a write.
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
  // The result is held rather than returned so that the descriptor is closed on failure too.
  // Syncing before the rename keeps the old file in place until the new content is on disk.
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
    // The rewrite stands left of the && so that it still runs after an earlier failure, while ok
    // stays false once it has been false.
    ok = RewriteWholeFile(file, temp, values) && ok;
  });
  if (!ok) state.SkipWithError("a rewrite failed");
  fs::remove_all(folder);
}
BENCHMARK(BM_WholeFileRewriteFlush)->Iterations(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A store of `values` values (ints and short strings, as the game writes),
// closed cleanly: every value in the main file.
fs::path PristineStore(const fs::path& folder, int values) {
  const fs::path file = folder / ("pristine-" + std::to_string(values) + ".db");
  if (fs::exists(file)) return file;
  Platform::PreferenceStore store;
  store.Open(file);
  for (int i = 0; i < values; ++i) {
    const std::string key = "level." + std::to_string(i);
    if (i % 2 == 0) {
      store.SetInt(key, i);
    } else {
      store.SetString(key, "outfit " + std::to_string(i) + "|3|0|12");
    }
  }
  store.Close();
  return file;
}

enum class Damage { None, GarbagePage, CutShort };

// Random bytes over one page halfway through, or the last 40% cut off.
void Spoil(const fs::path& file, Damage damage) {
  if (damage == Damage::None) return;
  const auto size = static_cast<off_t>(fs::file_size(file));
  if (damage == Damage::CutShort) {
    // Multiplies before dividing to keep precision: 100000 bytes become 60000.
    fs::resize_file(file, static_cast<std::uintmax_t>(size) * 6 / 10);
    return;
  }
  constexpr off_t kPage = 1024;
  std::string garbage(kPage, '\0');
  unsigned seed = 12345;
  // The fixed seed gives the same garbage in each run, so results stay comparable. Unsigned
  // arithmetic wraps on overflow.
  for (char& byte : garbage) byte = static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
  const int descriptor = open(file.c_str(), O_WRONLY);
  if (descriptor < 0) return;
  // Rounds the middle down to a multiple of kPage: for 10500 bytes, 5250 becomes 5120.
  const off_t at = size / 2 / kPage * kPage;
  [[maybe_unused]] const ssize_t written = pwrite(descriptor, garbage.data(), garbage.size(), at);
  close(descriptor);
}

// Opening is bounded by the 5 s integrity check and the 3 s salvage read; the
// figures show how far a large store stays from those bounds. A damaged store
// is set aside and replaced by one holding what could be read, all timed.
void BM_PreferenceStoreOpen(benchmark::State& state, Damage damage) {
  Platform::Log::SetEchoToStderr(false);
  const fs::path folder = BenchFolder("open");
  const fs::path pristine = PristineStore(folder, static_cast<int>(state.range(0)));
  const fs::path file = folder / "store" / "prefs.db";
  std::vector<double> micros;
  std::size_t kept = 0;
  for (auto _ : state) {
    // Opening a damaged store replaces it, so each pass starts from a fresh folder. The pristine
    // file lies one level up and survives.
    fs::remove_all(file.parent_path());
    fs::create_directories(file.parent_path());
    fs::copy_file(pristine, file);
    Spoil(file, damage);
    Platform::PreferenceStore store;
    const auto start = Clock::now();
    const bool opened = store.Open(file);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    micros.push_back(seconds * 1e6);
    if (!opened) state.SkipWithError("the store did not open");
    // Overwritten in each pass, so the counter shows the last one; all passes open the same
    // content with the same damage.
    kept = store.All().size();
    store.Close();
  }
  ReportPercentiles(state, micros);
  state.counters["values_kept"] = static_cast<double>(kept);
  fs::remove_all(folder);
}
BENCHMARK_CAPTURE(BM_PreferenceStoreOpen, sound, Damage::None)
    ->Arg(50)->Arg(10000)->Arg(100000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PreferenceStoreOpen, garbage_page, Damage::GarbagePage)
    ->Arg(10000)->Arg(100000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PreferenceStoreOpen, cut_short, Damage::CutShort)
    ->Arg(10000)->Arg(100000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
