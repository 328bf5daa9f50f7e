#pragma once

#include <cstdint>

namespace Platform {

// The engine's clocks. Game time advances by the frame time times the time
// scale; the unscaled clock advances by the frame time whatever the scale.
struct Time {
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  double time = 0;
  double unscaledTime = 0;
  float timeScale = 1;
  std::int64_t frameCount = 0;
};

}  // namespace Platform
