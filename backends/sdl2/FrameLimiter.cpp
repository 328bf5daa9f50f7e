/*
 * Paces frames by sleeping to a deadline and measures how long each one took.
 */
#include "backends/sdl2/FrameLimiter.h"

#include <algorithm>
#include <thread>

namespace Platform::Sdl2 {

FrameLimiter::FrameLimiter(double framesPerSecond)
    : period(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / framesPerSecond))) {}

double FrameLimiter::Wait() {
  Clock::time_point now = Clock::now();
  if (!started) {
    started = true;
    previous = now;
    deadline = now + period;
    // There is no earlier call to measure from, so the first frame gets a nominal length.
    return 1.0 / 60;
  }
  if (enabled) {
    if (now < deadline) {
      std::this_thread::sleep_until(deadline);
      now = Clock::now();
      // Stepping from the old deadline, not from now, keeps oversleeping from adding up.
      deadline += period;
    } else {
      deadline = now + period;
    }
  }
  double elapsed = std::chrono::duration<double>(now - previous).count();
  previous = now;
  return std::min(elapsed, 0.1);
}

}  // namespace Platform::Sdl2
