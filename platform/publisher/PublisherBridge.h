#pragma once

#include <memory>
#include <optional>
#include <string>

namespace Platform {

class Engine;

// The game's way to the publisher's SDK and the platform's activity: the
// questions asked by name. The backend installs one in the engine's
// services (the desktop one on a computer); a program may replace it.
class PublisherBridge {
 public:
  virtual ~PublisherBridge() = default;

  // A boolean method of the activity, called by name without arguments; a
  // method the platform does not have answers false.
  virtual bool CallBoolMethod(const std::string& name) = 0;
  // A configuration value of the SDK by key; empty when it has none.
  virtual std::optional<std::string> GetConfigValue(const std::string& key) = 0;
  // A custom switch of the SDK by key; empty while it gives no answer.
  virtual std::optional<std::string> GetCustomSwitch(const std::string& key) = 0;

  static PublisherBridge& Of(Engine& engine);
  // Replaces the engine's bridge; install before the first scene asks.
  static void Install(Engine& engine, std::unique_ptr<PublisherBridge> bridge);
};

}  // namespace Platform
