#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Engine.h"

namespace Platform {

// The phone's vibration motor. The desktop has none: each request is logged
// with its pattern and recorded by name ("short", "error") for tests and the
// automation interface. One per engine, found with Of().
class Vibration : public FrameSystem {
 public:
  // Milliseconds, alternating on and off, starting with on; never repeated.
  static constexpr std::array<int, 1> kShortPattern = {25};
  static constexpr std::array<int, 3> kErrorPattern = {5, 5, 5};

  // Made and hung on the engine on first use.
  static Vibration& Of(Engine& engine);

  Phase StepPhase() const override { return Phase::AfterFrame; }
  void Step(Engine&) override {}

  // A single short pulse, for success.
  void Short();
  // Two very short pulses, for failure.
  void Error();

  // Requests since the previous call, oldest first.
  std::vector<std::string> TakeRecorded();
  const std::vector<std::string>& PeekRecorded() const { return recorded; }

 private:
  static constexpr std::size_t kMaxRecorded = 10000;

  void Vibrate(std::string_view name, std::span<const int> patternMs);

  std::vector<std::string> recorded;
};

}  // namespace Platform
