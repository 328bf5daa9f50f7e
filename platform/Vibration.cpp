/*
 * Writes each vibration to the log as a line of on and off times and remembers its name until
 * TakeRecorded() collects it. Short() and Error() differ only in the name and pattern they give
 * Vibrate().
 */
#include "platform/Vibration.h"

#include <memory>
#include <utility>

#include "platform/Log.h"

namespace Platform {

Vibration& Vibration::Of(Engine& engine) {
  return engine.SystemOf<Vibration>();
}

void Vibration::Short() { Vibrate("short", kShortPattern); }

void Vibration::Error() { Vibrate("error", kErrorPattern); }

void Vibration::Vibrate(std::string_view name, std::span<const int> patternMs) {
  std::string line = "vibrate " + std::string(name) + ":";
  for (std::size_t i = 0; i < patternMs.size(); ++i) {
    // Even positions are on-times: a pattern of 50, 30 adds " on 50 ms off 30 ms".
    line += (i % 2 == 0 ? " on " : " off ") + std::to_string(patternMs[i]) + " ms";
  }
  Log::Info(line);
  // A full list loses its oldest half in one go, which bounds it when nobody collects the names
  // and keeps the shifting of entries rare.
  if (recorded.size() >= kMaxRecorded) recorded.erase(recorded.begin(), recorded.begin() + kMaxRecorded / 2);
  recorded.emplace_back(name);
}

// The exchange leaves an empty list behind, so a recorded name is handed out once.
std::vector<std::string> Vibration::TakeRecorded() { return std::exchange(recorded, {}); }

}  // namespace Platform
