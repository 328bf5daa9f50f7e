#pragma once

#include <string>

#include "platform/automation/AutomationProbes.h"

namespace Platform::Automation {

// Checks the arguments of the commands that go to a probe (touch, drag,
// key, ads) and turns them into the probe's request. Each returns
// an empty string, or what is wrong with the request.
class ProbeRequests {
 public:
  static std::string ReadTouch(const Json& request, TouchRequest& out);
  static std::string ReadPoint(const Json& request, const std::string& name, float& x, float& y);
  static std::string ReadKey(const Json& request, KeyRequest& out);
  static std::string ReadAdScript(const Json& request, AdScript& out);
};

}  // namespace Platform::Automation
