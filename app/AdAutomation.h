#pragma once

#include <memory>
#include <string>

#include "platform/automation/AutomationProbes.h"

namespace Platform {
class AdSettings;
class Engine;
}  // namespace Platform

namespace GlamDash {

// The automation side of the desktop ad, statistics and shell services:
// `ads` scripts that hold for the whole process (across restarts),
// `ad_state`, `stats` and `shell_state` drained since the previous call. Owned by the app for as long as
// the probes it filled are in use.
class AdAutomation {
 public:
  AdAutomation();
  ~AdAutomation();
  AdAutomation(const AdAutomation&) = delete;
  AdAutomation& operator=(const AdAutomation&) = delete;

  // Fills takeStats, takeAdState and scriptAds, and hooks into the engine's
  // start and stop after whatever hooks the probes already have.
  void Fill(Platform::Automation::AutomationProbes& probes);

  void EngineStarted(Platform::Engine& engine);
  void EngineStopping(Platform::Engine& engine);
  Platform::Json TakeStats();
  Platform::Json TakeAdState();
  Platform::Json TakeShellRequests();
  std::string ScriptAds(const Platform::Automation::AdScript& script);

 private:
  void DrainInto(Platform::Engine& engine);

  std::shared_ptr<Platform::AdSettings> settings;
  Platform::Engine* running = nullptr;  // between EngineStarted and EngineStopping
  Platform::Json stats = Platform::Json::array();
  Platform::Json requests = Platform::Json::array();
  Platform::Json shellRequests = Platform::Json::array();
};

}  // namespace GlamDash
