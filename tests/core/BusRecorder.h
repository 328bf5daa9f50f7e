/*
 * Keeps a list of bus events raised during its lifetime, which a test can count by name or
 * inspect. It registers as the raise observer when built and empties that slot when destroyed, so
 * its scope bounds the recording.
 */
#pragma once

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/BusSystem.h"

// Records every bus raise while it lives, payloads included.
class BusRecorder : public GlamDash::RaiseObserver {
 public:
  struct Raise {
    std::string name;
    std::vector<GlamDash::RaiseArg> args;  // string payloads are not kept
  };

  BusRecorder() { GlamDash::BusSystem::SetRaiseObserver(this); }
  // Sets null whatever was registered before, so recorders must not overlap.
  ~BusRecorder() override { GlamDash::BusSystem::SetRaiseObserver(nullptr); }
  // The destructor of a copy would end the original's recording.
  BusRecorder(const BusRecorder&) = delete;
  BusRecorder& operator=(const BusRecorder&) = delete;

  void OnRaise(std::string_view eventName, std::span<const GlamDash::RaiseArg> args) override {
    Raise raise{std::string(eventName), {}};
    for (const GlamDash::RaiseArg& arg : args) {
      // A string payload is a view that may not outlive the raise. Skipping it moves later
      // arguments forward in the list.
      if (!std::holds_alternative<std::string_view>(arg)) raise.args.push_back(arg);
    }
    raises.push_back(std::move(raise));
  }

  int Count(std::string_view name) const {
    return static_cast<int>(
        std::count_if(raises.begin(), raises.end(), [&](const Raise& r) { return r.name == name; }));
  }
  void Clear() { raises.clear(); }

  std::vector<Raise> raises;
};
