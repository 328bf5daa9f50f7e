/*
 * Answers the game's questions to the publisher from a PublisherAnswers object and never fails: an
 * unknown boolean reads as false, an unknown text as no value, both with a warning in the log.
 */
#include "backends/desktop/DesktopPublisherBridge.h"

#include <utility>

#include "platform/diagnostics/Log.h"

namespace Platform {

namespace {

constexpr const char* kSwitchKey = "vlogo";

}  // namespace

// A null pointer is replaced by fresh default answers, so the methods can use answers without
// checking it.
DesktopPublisherBridge::DesktopPublisherBridge(std::shared_ptr<PublisherAnswers> shared)
    : answers(shared ? std::move(shared) : std::make_shared<PublisherAnswers>()) {}

bool DesktopPublisherBridge::CallBoolMethod(const std::string& name) {
  if (std::optional<bool> answer = answers->Flag(name)) return *answer;
  Log::Warning("publisher bridge: the activity has no boolean method \"" + name + "\"; answering false");
  return false;
}

std::optional<std::string> DesktopPublisherBridge::GetConfigValue(const std::string& key) {
  // IsText also holds for the switch key, so it is refused by name here and reachable only through
  // GetCustomSwitch.
  if (key == kSwitchKey || !answers->IsText(key)) {
    Log::Warning("publisher bridge: no configuration value \"" + key + "\"");
    return std::nullopt;
  }
  return answers->Text(key);
}

std::optional<std::string> DesktopPublisherBridge::GetCustomSwitch(const std::string& key) {
  if (key != kSwitchKey) {
    Log::Warning("publisher bridge: no custom switch \"" + key + "\"");
    return std::nullopt;
  }
  return answers->Text(key);
}

}  // namespace Platform
