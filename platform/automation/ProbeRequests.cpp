/*
 * Turns the JSON arguments of touch, drag, key and ads commands into plain request values,
 * checking them on the way. The readers are independent and keep no state. They fill the output as
 * they go and stop at the first problem, so after a non-empty answer the output may be half
 * written and must not be used.
 */
#include "platform/automation/ProbeRequests.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/automation/ArgumentRules.h"

namespace Platform::Automation {

namespace {

// Exclusive bound: fingers run from 0 to 9. The refusal text spells out the 9, so change both
// together.
constexpr int kMaxFingers = 10;
// In seconds and inclusive; the refusal text repeats the number.
constexpr double kMaxAdDelay = 3600;

// Returns an empty string when the value is listed, and otherwise a message built from the names
// passed over, such as "action must be one of press, release, got "hold"". The comparison is
// exact, so case matters.
std::string OneOf(const std::string& what, const std::string& value, std::initializer_list<const char*> names) {
  std::string list;
  for (const char* name : names) {
    if (value == name) return {};
    list += (list.empty() ? "" : ", ") + std::string(name);
  }
  return what + " must be one of " + list + ", got \"" + value + "\"";
}

}  // namespace

std::string ProbeRequests::ReadTouch(const Json& request, TouchRequest& out) {
  static constexpr std::array<std::pair<const char*, TouchPhase>, 5> kPhases{{{"began", TouchPhase::Began},
                                                                              {"moved", TouchPhase::Moved},
                                                                              {"stationary", TouchPhase::Stationary},
                                                                              {"ended", TouchPhase::Ended},
                                                                              {"cancelled", TouchPhase::Cancelled}}};
  std::string phase = StringArg(request, "phase");
  auto known = std::find_if(kPhases.begin(), kPhases.end(), [&](const auto& entry) { return phase == entry.first; });
  if (known == kPhases.end()) return "phase must be one of began, moved, stationary, ended, cancelled, got \"" + phase + "\"";
  out.phase = known->second;
  // Absent coordinates count as 0, so a touch without x and y lands at the origin.
  out.x = static_cast<float>(NumberArg(request, "x", 0));
  out.y = static_cast<float>(NumberArg(request, "y", 0));
  out.finger = IntArg(request, "finger", 0);
  if (out.finger < 0 || out.finger >= kMaxFingers) return "finger must be from 0 to 9";
  return {};
}

std::string ProbeRequests::ReadPoint(const Json& request, const std::string& name, float& x, float& y) {
  // The caller must have made sure the argument is present, as at() doesn't supply a default.
  const Json& point = request.at(name);
  auto fits = [](const Json& value) {
    return ArgumentRules::Fits(value, ArgKind::Number) &&
           std::abs(value.get<double>()) <= static_cast<double>(std::numeric_limits<float>::max());
  };
  // The size is tested before the elements are read, and x and y stay untouched unless both
  // numbers fit in a float.
  if (!point.is_array() || point.size() != 2 || !fits(point[0]) || !fits(point[1])) {
    return "\"" + name + "\" must be [x, y] in screen pixels, got " + DescribeJson(point);
  }
  x = point[0].get<float>();
  y = point[1].get<float>();
  return {};
}

std::string ProbeRequests::ReadKey(const Json& request, KeyRequest& out) {
  out.key = StringArg(request, "key");
  if (auto error = OneOf("key", out.key, {"Back", "B", "N", "D", "T"}); !error.empty()) return error;
  std::string action = StringArg(request, "action");
  if (auto error = OneOf("action", action, {"press", "release"}); !error.empty()) return error;
  // After the check above, anything that isn't "press" is "release".
  out.press = action == "press";
  return {};
}

std::string ProbeRequests::ReadAdScript(const Json& request, AdScript& out) {
  // Noted before the gate is read, so a request mixing both forms is refused instead of having
  // half of it ignored.
  bool scripted = request.contains("position") || request.contains("outcome") || request.contains("delay");
  if (request.contains("gate")) {
    if (scripted) return "ads takes either \"gate\" or \"position\" and \"outcome\", not both";
    // The scripted form below never clears this flag, so the caller should pass a fresh AdScript.
    out.setsGate = true;
    out.gate = IntArg(request, "gate", 0);
    return out.gate < 0 ? "gate must be 0 or more" : "";
  }
  if (!request.contains("position") || !request.contains("outcome")) {
    return "ads needs \"position\" and \"outcome\", or \"gate\"";
  }
  // Kept as JSON because it may be a name or a number; whether such a position exists isn't
  // checked here.
  out.position = request.at("position");
  if (!out.position.is_string() && !ArgumentRules::IsInteger(out.position)) {
    return "position must be a position name or number, got " + DescribeJson(out.position);
  }
  out.outcome = StringArg(request, "outcome");
  if (auto error = OneOf("outcome", out.outcome, {"ready", "not_ready", "fail", "success"}); !error.empty()) {
    return error;
  }
  out.delay = NumberArg(request, "delay", 0);
  // Both ends are allowed: 3600 passes, 3600.5 is refused.
  if (out.delay < 0 || out.delay > kMaxAdDelay) return "delay must be from 0 to 3600 seconds";
  return {};
}

}  // namespace Platform::Automation
