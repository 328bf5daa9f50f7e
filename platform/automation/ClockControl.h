#pragma once

#include <functional>
#include <optional>

#include "platform/scene/Engine.h"
#include "platform/automation/CommandResult.h"

namespace Platform::Automation {

// Moves the engine's clock for step, advance and wait_for. Nothing else in
// automation mode runs frames.
//
// A loop that waits for game time gives up with `timeout` once game time has
// stood still for kStallFrames frames in a row (a time scale of 0), and in any
// case after kMaxFrames frames; the frames already run stay run.
class ClockControl {
 public:
  static constexpr float kFrameTime = 1.0f / 60;
  static constexpr int kStallFrames = 600;
  static constexpr int kMaxFrames = 1'000'000;
  static constexpr double kMaxSeconds = 3600;
  static constexpr double kMaxDt = 60;

  // nullopt: keep waiting; a result: stop with it.
  using Check = std::function<std::optional<CommandResult>()>;

  explicit ClockControl(Engine& engine) : engine(engine) {}

  // {"frame", "time", "unscaledTime", "timeScale"}
  Json Clock() const;
  void Step(int frames, float dt);
  CommandResult Advance(double seconds, bool realtime);
  // Checks before the first frame and after each one, for at most `timeout`
  // seconds of game time.
  CommandResult WaitFor(double timeout, const Check& check);

 private:
  double GameTime() const { return engine.GetTime().time; }
  // Steps one frame; false once the loop must give up, with why in `result`.
  bool StepGuarded(int& stalled, int& stepped, const char* waitingFor, CommandResult& result);

  Engine& engine;
};

}  // namespace Platform::Automation
