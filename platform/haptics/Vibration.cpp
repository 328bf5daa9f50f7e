/*
 * Turns each named pulse pattern into one log line, then passes the name and pattern on to the
 * backend. The text is built in a fixed stack buffer, so an overlong pattern is cut short in the
 * log but still reaches the backend whole.
 */
#include "platform/haptics/Vibration.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <utility>

#include "platform/Backend.h"
#include "platform/diagnostics/Log.h"

namespace Platform {

Vibration& Vibration::Of(Engine& engine) {
  return engine.Get<Vibration>();
}

void Vibration::Short() { Vibrate("short", kShortPattern); }

void Vibration::Error() { Vibrate("error", kErrorPattern); }

void Vibration::Vibrate(std::string_view name, std::span<const int> patternMs) {
  // Written in place: a vibration comes with every pickup.
  std::array<char, 256> line{};
  // snprintf returns the length it wanted, not what fitted, so this count can pass 256; the loop
  // then stops before the remaining size could wrap around.
  int used = std::snprintf(line.data(), line.size(), "vibrate %.*s:", static_cast<int>(name.size()), name.data());
  for (std::size_t i = 0; i < patternMs.size() && used >= 0 && used < static_cast<int>(line.size()); ++i) {
    used += std::snprintf(line.data() + used, line.size() - static_cast<std::size_t>(used), " %s %d ms",
                          i % 2 == 0 ? "on" : "off", patternMs[i]);
  }
  // Keeps at most 255 characters, leaving out the terminator. The error pattern gives "vibrate
  // error: on 5 ms off 5 ms on 5 ms".
  std::size_t length = used < 0 ? 0 : std::min(static_cast<std::size_t>(used), line.size() - 1);
  Log::Info(std::string_view(line.data(), length));
  backend.Vibrate(name, patternMs);
}

}  // namespace Platform
