#pragma once

#include <chrono>

namespace Platform::Sdl2 {

// Paces frames where there is no vsync (Xvfb, the offscreen driver): sleeps
// to the next deadline on a fixed grid, and starts a new grid after a frame
// that ran late rather than rushing to catch up.
class FrameLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  explicit FrameLimiter(double framesPerSecond = 60);

  // Waits until the present frame's time is up; answers the seconds since
  // the previous call (the frame's real duration, capped at a tenth).
  double Wait();
  void SetEnabled(bool on) { enabled = on; }

 private:
  Clock::duration period;
  Clock::time_point deadline;
  Clock::time_point previous;
  bool enabled = true;
  bool started = false;
};

}  // namespace Platform::Sdl2
