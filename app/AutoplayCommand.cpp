/*
 * Runs the program's tool commands: bot sessions, level checks and replays. RunToolCommand looks
 * for the three command flags, allows just one of them and hands the arguments on. A bot session
 * is parsed into an AutoplayLine, then played seed after seed, each on its own AutoplayRunner,
 * with sums kept across the seeds for the closing report. Bad arguments are reported on err with
 * exit code 2; a session that fails to start or finish, and a replay that differs, give 1.
 */
#include "app/AutoplayCommand.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iomanip>
#include <map>
#include <sstream>
#include <fstream>
#include <string>
#include <unistd.h>

#include "app/AutoplayRunner.h"
#include "app/EconomyReport.h"
#include "app/LevelChecker.h"
#include "app/ReplayPlayer.h"
#include "core/CurrencyManager.h"
#include "platform/diagnostics/Log.h"

namespace GlamDash {

namespace {

// Resident memory of this process, in megabytes.
double ResidentMegabytes() {
  // /proc/self/statm counts in pages, total size first and resident second, so the second number
  // is scaled by the page size: 25600 pages of 4096 bytes are 100 MB. Where the file cannot be
  // read the answer is 0.
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The first seed's memory after this level is kept and printed beside the final figure, so growth
// between the two can be read off; shorter sessions print no such line.
constexpr int kRssEarlyLevel = 10;

constexpr const char* kUsage =
    "usage: glamdash --autoplay N [--policy good|idle|random|bad] [--seed S] [--seeds K] [--data-dir DIR]\n"
    "                [--record FILE] [--rss-every N] [--frame-time SECONDS] [--plain-screens] [--timings]\n"
    "                [--headless]\n"
    "       glamdash --check-levels [FILE...]\n"
    "       glamdash --replay FILE\n";

// The whole text must be the number: from_chars stops at the first character it cannot use, so the
// end check refuses "12x". Empty text, leading spaces and a plus sign are refused too.
template <class N>
bool ParseNumber(std::string_view text, N& out) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

struct AutoplayLine {
  AutoplayOptions options;
  int seeds = 1;
  int rssEvery = 0;  // print resident memory every this many levels; 0: only at the end
  bool timings = false;  // where each level's CPU time went: the run, the screens, the load
};

// Answers an empty string on success, else the message to print. Flags without a value are handled
// before the check for a following argument; the others consume the next one whatever it looks
// like, so "--seed --timings" fails on the number. A repeated flag overwrites the earlier value.
std::string ParseAutoplay(const std::vector<std::string_view>& args, AutoplayLine& out) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (arg == "--headless") continue;  // the bot plays headless whatever the display
    if (arg == "--timings") {
      out.timings = true;
      continue;
    }
    if (arg == "--plain-screens") {
      // Plain claims, only the chests the room asks for, no shop: the economy without the extras.
      out.options.visitScreens = false;
      continue;
    }
    if (i + 1 >= args.size()) return std::string(arg) + (arg == "--autoplay" ? " needs a number of levels" : " needs a value");
    std::string_view value = args[++i];
    if (arg == "--autoplay") {
      if (!ParseNumber(value, out.options.levels) || out.options.levels < 1) {
        return "--autoplay needs a number of levels of 1 or more, got \"" + std::string(value) + "\"";
      }
    } else if (arg == "--policy") {
      if (!ParsePolicy(value, out.options.policy)) {
        return "--policy is good, idle, random or bad, got \"" + std::string(value) + "\"";
      }
    } else if (arg == "--seed") {
      if (!ParseNumber(value, out.options.seed)) return "--seed needs a whole number, got \"" + std::string(value) + "\"";
    } else if (arg == "--seeds") {
      if (!ParseNumber(value, out.seeds) || out.seeds < 1) {
        return "--seeds needs a number of 1 or more, got \"" + std::string(value) + "\"";
      }
    } else if (arg == "--frame-time") {
      // A phone steps 1/60 s; a soak that cares about the loop may step longer.
      float seconds = 0;
      // Written as a negated range so that "nan", which from_chars accepts for a float, is
      // refused: its comparisons are false.
      if (!ParseNumber(value, seconds) || !(seconds >= 1.0f / 240 && seconds <= 0.1f)) {
        return "--frame-time needs seconds from 1/240 to 0.1, got \"" + std::string(value) + "\"";
      }
      out.options.frameTime = seconds;
    } else if (arg == "--rss-every") {
      if (!ParseNumber(value, out.rssEvery) || out.rssEvery < 1) {
        return "--rss-every needs a number of levels of 1 or more, got \"" + std::string(value) + "\"";
      }
    } else if (arg == "--data-dir") {
      if (value.empty()) return "--data-dir needs a folder";
      out.options.dataDir = std::string(value);
    } else if (arg == "--record") {
      if (value.empty()) return "--record needs a file";
      out.options.recordTo = std::string(value);
    } else {
      return "unknown argument \"" + std::string(arg) + "\"";
    }
  }
  // Checked after the loop, since the flags may come in either order.
  if (out.seeds > 1 && !out.options.recordTo.empty()) return "--record records one session: give one seed";
  if (out.seeds > 1 && !out.options.dataDir.empty()) return "--seeds plays each seed on a fresh folder: no --data-dir";
  return {};
}

std::string Fixed(double value, int digits) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(digits) << value;
  return text.str();
}

std::string Milliseconds(double seconds) { return Fixed(1e3 * seconds, 2) + " ms"; }

// Game seconds per CPU second.
std::string TimesRealTime(const Spent& spent) {
  // 30 s of game in 0.25 s of CPU gives "120x"; without measured CPU time the answer is 0x instead
  // of a division by zero.
  return Fixed(spent.cpu > 0 ? spent.game / spent.cpu : 0, 0) + "x";
}

// Serves one level's figures and a session's sums alike. The whole is added up from the four
// parts, so time spent outside them does not count.
std::string TimingsOf(const Spent& start, const Spent& run, const Spent& end, const Spent& load) {
  Spent all = start;
  all += run;
  all += end;
  all += load;
  return "run " + Milliseconds(run.cpu) + " " + TimesRealTime(run) + ", start screen " + Milliseconds(start.cpu) +
         ", end screen " + Milliseconds(end.cpu) + ", load " + Milliseconds(load.cpu) + ", whole " +
         Milliseconds(all.cpu) + " " + TimesRealTime(all);
}

// setw holds for one field only, while left and right stick, so each padded name is followed by a
// return to right alignment. The flush per level lets progress show when the output is a pipe or a
// file.
void PrintLevel(std::ostream& out, const LevelResult& r, bool timings) {
  out << "level " << std::setw(4) << r.number << "  " << std::left << std::setw(18) << r.level << std::right << "  "
      << std::left << std::setw(7) << OutcomeName(r.outcome) << std::right << "  good " << r.good << "  followers "
      << r.followers << (r.allGood ? "  all-good" : "") << "  cash +" << r.cash << "  diamonds +" << r.diamonds
      << "  keys +" << r.keys << "  " << Fixed(r.runSeconds, 1) << " s" << (r.multiplied ? "  claim x3" : "");
  if (r.chests > 0) out << "  chests " << r.chests;
  if (r.bought > 0) out << "  bought " << r.bought;
  if (timings) out << "  (" << TimingsOf(r.startScreen, r.running, r.endScreen, r.loading) << ")";
  out << '\n' << std::flush;
}

// With --seed 5 --seeds 3 the sessions use seeds 5, 6 and 7. Each runner lives for one pass of the
// loop, so its game is shut down before the next one starts.
int RunAutoplay(const AutoplayLine& line, std::ostream& out, std::ostream& err) {
  Platform::Log::SetEchoToStderr(false);
  EconomyReport economy;
  int won = 0, lost = 0, timedOut = 0;
  double gameSeconds = 0;
  double wall = 0;
  double cpu = 0;
  std::int64_t frames = 0;
  double rssEarly = 0;
  Spent start, run, end, load;
  for (int s = 0; s < line.seeds; ++s) {
    AutoplayOptions options = line.options;
    options.seed = line.options.seed + static_cast<std::uint64_t>(s);
    AutoplayRunner runner(options);
    if (std::string error = runner.Start(); !error.empty()) {
      err << "glamdash: " << error << '\n';
      return 1;
    }
    // The opening balance and the prices are taken once, from the first seed. This has to come
    // after Start, which brings up the game they are read from.
    if (s == 0) {
      if (CurrencyManager* wallet = CurrencyManager::Instance()) {
        economy.SetStart(wallet->cash, wallet->diamonds, wallet->keys);
      }
      economy.ReadPrices(runner.GetEngine());
    }
    // Only the levels are timed, not the start of the game.
    double gameBefore = runner.GetEngine().GetTime().time;
    std::int64_t framesBefore = runner.Frames();
    auto wallStart = std::chrono::steady_clock::now();
    // std::clock counts the CPU time of the whole process, whereas the per-level Spent figures
    // come from the playing thread's own clock, so the two need not add up to the same.
    std::clock_t cpuStart = std::clock();
    for (int i = 0; i < options.levels; ++i) {
      LevelResult result = runner.PlayLevel();
      if (line.seeds == 1) PrintLevel(out, result, line.timings);
      start += result.startScreen;
      run += result.running;
      end += result.endScreen;
      load += result.loading;
      // The index restarts at 0 with each seed, so the same level of two seeds is filed under the
      // same index.
      economy.Add(i, result);
      if (s == 0 && i + 1 == kRssEarlyLevel) rssEarly = ResidentMegabytes();
      if (line.rssEvery > 0 && (i + 1) % line.rssEvery == 0) {
        out << "memory: " << Fixed(ResidentMegabytes(), 1) << " MB resident after level " << i + 1 << '\n' << std::flush;
      }
      won += result.outcome == LevelResult::Outcome::Won ? 1 : 0;
      lost += result.outcome == LevelResult::Outcome::Lost ? 1 : 0;
      timedOut += result.outcome == LevelResult::Outcome::Timeout ? 1 : 0;
    }
    cpu += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    frames += runner.Frames() - framesBefore;
    gameSeconds += runner.GetEngine().GetTime().time - gameBefore;
    // Finish writes the recording, so it must run while the runner is still alive; its failure
    // fails the command even though the levels were played.
    if (std::string error = runner.Finish(); !error.empty()) {
      err << "glamdash: " << error << '\n';
      return 1;
    }
  }
  int played = line.options.levels * line.seeds;
  out << "autoplay: " << played << " levels, policy " << PolicyName(line.options.policy) << ", seed "
      << line.options.seed;
  if (line.seeds > 1) out << " to " << line.options.seed + static_cast<std::uint64_t>(line.seeds - 1);
  out << ": " << won << " won, " << lost << " lost, " << timedOut << " timed out; cash +" << economy.TotalCash()
      << ", diamonds +" << economy.TotalDiamonds() << ", keys +" << economy.TotalKeys() << "; "
      << Fixed(gameSeconds, 1) << " s of game in " << Fixed(wall, 2) << " s (" << Fixed(cpu, 2) << " s of CPU; "
      << frames << " frames, " << Fixed(wall > 0 ? gameSeconds / wall : 0, 0) << "x real time, "
      << Fixed(cpu > 0 ? gameSeconds / cpu : 0, 0) << "x on the CPU)\n";
  if (line.timings) out << "timings, CPU: " << TimingsOf(start, run, end, load) << '\n';
  if (rssEarly > 0) {
    out << "memory: " << Fixed(rssEarly, 1) << " MB resident after level " << kRssEarlyLevel << ", "
        << Fixed(ResidentMegabytes(), 1) << " MB after level " << line.options.levels << '\n';
  }
  if (line.seeds > 1 || line.options.levels > 1) economy.Print(out, line.seeds);
  if (!line.options.recordTo.empty()) out << "recorded to " << line.options.recordTo.string() << '\n';
  Platform::Log::SetEchoToStderr(true);
  return 0;
}

// Exit codes: 0 for a match, 1 for a difference, 2 for a wrong argument count or a recording that
// cannot be read. args still holds the flag itself, hence the size of 2.
int RunReplay(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 2) {
    err << "glamdash: --replay needs one file\n" << kUsage;
    return 2;
  }
  ReplayRecorder::Recording recording;
  if (std::string error = ReplayRecorder::Read(std::string(args[1]), recording); !error.empty()) {
    err << "glamdash: " << error << '\n';
    return 2;
  }
  Platform::Log::SetEchoToStderr(false);
  std::string difference = ReplayRecording(recording);
  Platform::Log::SetEchoToStderr(true);
  if (!difference.empty()) {
    out << "replay differs: " << difference << '\n';
    return 1;
  }
  out << "replay matches: " << recording.requests.size() << " requests, "
      << (recording.expect.contains("events") ? recording.expect["events"].size() : 0) << " events\n";
  return 0;
}

}  // namespace

std::optional<int> RunToolCommand(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return std::nullopt;
  bool autoplay = false, check = false, replay = false;
  // The flags are looked for anywhere on the line: --autoplay may stand behind its options, while
  // --check-levels and --replay are then required to come first. A line with none of them answers
  // nullopt and stays with the caller.
  for (std::string_view arg : args) {
    autoplay = autoplay || arg == "--autoplay";
    check = check || arg == "--check-levels";
    replay = replay || arg == "--replay";
  }
  if (!autoplay && !check && !replay) return std::nullopt;
  if (autoplay + check + replay > 1) {
    err << "glamdash: --autoplay, --check-levels and --replay go alone\n" << kUsage;
    return 2;
  }
  if (replay) return args[0] == "--replay" ? RunReplay(args, out, err) : (err << kUsage, 2);
  if (check) {
    if (args[0] != "--check-levels") {
      err << "glamdash: --check-levels takes only level files\n" << kUsage;
      return 2;
    }
    std::vector<std::filesystem::path> files(args.begin() + 1, args.end());
    return LevelChecker::Run(files, out);
  }
  AutoplayLine line;
  if (std::string error = ParseAutoplay(args, line); !error.empty()) {
    err << "glamdash: " << error << '\n' << kUsage;
    return 2;
  }
  return RunAutoplay(line, out, err);
}

}  // namespace GlamDash
