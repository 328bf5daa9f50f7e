#pragma once

#include <map>
#include <memory>
#include <string>

namespace Platform {

class Engine;

// The publisher SDK's statistics service: custom events by name, with or
// without string attributes. Events are handed over and forgotten. The
// backend installs one in the engine's services; a program may replace it.
class StatisticsService {
 public:
  using Attributes = std::map<std::string, std::string>;

  virtual ~StatisticsService() = default;
  virtual void SendEvent(const std::string& name) = 0;
  virtual void SendEvent(const std::string& name, const Attributes& attributes) = 0;

  static StatisticsService& Of(Engine& engine);
  static void Install(Engine& engine, std::unique_ptr<StatisticsService> service);
};

}  // namespace Platform
