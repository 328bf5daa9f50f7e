/*
 * Steps the engine in fixed frames until a span of time has passed or a check gives a result.
 * Advance and WaitFor work out an end on the game clock and loop over StepGuarded, which runs one
 * frame and fills in a timeout error when the loop has to stop. The stall and frame counters
 * belong to the calling loop, so each command starts from zero. Realtime Advance follows the
 * unscaled clock instead and does not use the guard.
 */
#include "platform/automation/ClockControl.h"

#include <string>

namespace Platform::Automation {

namespace {

// Float frame times summed in double leave a few ulps of slack.
constexpr double kSlack = 1e-9;

}  // namespace

Json ClockControl::Clock() const {
  const Time& time = engine.GetTime();
  return Json{{"frame", time.frameCount},
              {"time", time.time},
              {"unscaledTime", time.unscaledTime},
              {"timeScale", time.timeScale}};
}

void ClockControl::Step(int frames, float dt) { engine.Advance(frames, dt); }

bool ClockControl::StepGuarded(int& stalled, int& stepped, const char* waitingFor, CommandResult& result) {
  if (stepped >= kMaxFrames) {
    result = CommandResult::Error(ErrorCode::Timeout, std::string(waitingFor) + ": gave up after " +
                                                          std::to_string(kMaxFrames) + " frames");
    return false;
  }
  double before = GameTime();
  engine.Step(kFrameTime);
  ++stepped;
  // One frame that moves game time clears the count, so only an unbroken run of still frames ends
  // the loop.
  stalled = GameTime() > before ? 0 : stalled + 1;
  if (stalled < kStallFrames) return true;
  result = CommandResult::Error(
      ErrorCode::Timeout, std::string(waitingFor) + ": game time stood still for " + std::to_string(kStallFrames) +
                              " frames (time scale " + Json(engine.GetTime().timeScale).dump() +
                              "); set Scene timeScale or use realtime");
  return false;
}

CommandResult ClockControl::Advance(double seconds, bool realtime) {
  if (realtime) {
    double until = engine.GetTime().unscaledTime + seconds - kSlack;
    while (engine.GetTime().unscaledTime < until && !engine.IsShutDown()) engine.Step(kFrameTime);
    return CommandResult::Ok(Clock());
  }
  double until = GameTime() + seconds - kSlack;
  int stalled = 0;
  int stepped = 0;
  CommandResult result;
  // With seconds at 0 the end is already reached, so no frame runs.
  while (GameTime() < until) {
    if (!StepGuarded(stalled, stepped, "advance", result)) return result;
  }
  return CommandResult::Ok(Clock());
}

CommandResult ClockControl::WaitFor(double timeout, const Check& check) {
  double until = GameTime() + timeout - kSlack;
  int stalled = 0;
  int stepped = 0;
  CommandResult result;
  while (true) {
    // Tested before the time limit, so a condition met on the very last frame still counts, and a
    // timeout of 0 checks once without stepping.
    if (std::optional<CommandResult> done = check()) return *done;
    if (GameTime() >= until) {
      return CommandResult::Error(ErrorCode::Timeout, "wait_for: not met after " + Json(timeout).dump() +
                                                          " s of game time (" + std::to_string(stepped) + " frames)");
    }
    if (!StepGuarded(stalled, stepped, "wait_for", result)) return result;
  }
}

}  // namespace Platform::Automation
