#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/AutoplayRunner.h"

namespace GlamDash {

// How hard the level checker tries the plays.
struct LevelPlays {
  // Start delays the idle bot is tried with, over a sliding piece's 12 s
  // round trip: it crosses the middle somewhere else for each.
  std::vector<float> idleDelays{0.2f, 3.1f, 6.1f, 9.2f};
  bool random = true;  // a wandering finger too, for the report
};

// Checks level templates as a designer needs them checked: the file loads;
// every pickup, boy and hazard stands in the lane; walls stand where her
// steering probe meets them; every boy's wish is offered before him; the
// good-policy bot wins, the idle bot loses whenever she is started, the
// bad-policy bot loses; the all-good outfit happens where the level offers
// it; the run reaches the end line once within a time bound. Each fault is
// told with the object's path and a hint.
class LevelChecker {
 public:
  struct Finding {
    std::string path;
    std::string message;
    std::string hint;
  };
  // What a level holds, for the report.
  struct Summary {
    std::string name;
    std::string env;
    float length = 0;  // end line z
    int good = 0, bad = 0, sliding = 0, hidden = 0;
    int types = 0;  // piece types offered good
    int cash = 0, diamonds = 0, keys = 0;
    int boys = 0, rivals = 0, mud = 0, rain = 0, walls = 0;
  };
  struct Report {
    Summary summary;
    std::vector<Finding> findings;
    std::vector<std::string> plays;  // "good won 21.3 s", …
  };

  static constexpr float kShortest = 12;  // seconds at walking speed
  static constexpr float kLongest = 45;

  // Every level of the game's list, and files in content/levels left out of
  // it; or just the given files. Prints a line per level and the findings;
  // 0 when all pass, 1 when one fails, 2 when nothing could be checked.
  static int Run(const std::vector<std::filesystem::path>& files, std::ostream& out);

  // The checks that read the template alone.
  static Report CheckTemplate(Platform::SceneObject& level, Platform::Engine& engine);
  // The checks that play it, on a running game.
  static void CheckPlays(AutoplayRunner& runner, int index, Report& report, const LevelPlays& plays = LevelPlays());
};

}  // namespace GlamDash
