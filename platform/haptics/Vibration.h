#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Engine.h"

namespace Platform {

class Backend;

// The phone's vibration motor: each request is logged with its pattern and
// handed to the backend (the headless one records it by name, "short" or
// "error", for tests and the automation interface). One per engine, found
// with Of().
class Vibration {
 public:
  // Milliseconds, alternating on and off, starting with on; never repeated.
  static constexpr std::array<int, 1> kShortPattern = {25};
  static constexpr std::array<int, 3> kErrorPattern = {5, 5, 5};

  explicit Vibration(Backend& backend) : backend(backend) {}
  static Vibration& Of(Engine& engine);

  // A single short pulse, for success.
  void Short();
  // Two very short pulses, for failure.
  void Error();

 private:
  void Vibrate(std::string_view name, std::span<const int> patternMs);

  Backend& backend;
};

}  // namespace Platform
