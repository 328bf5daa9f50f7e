#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/publisher/StatisticsService.h"

namespace Platform {

struct StatisticsEvent {
  std::string name;
  StatisticsService::Attributes attributes;
  bool operator==(const StatisticsEvent&) const = default;
};

// The statistics service on a desktop: every event, with its attributes,
// is appended as one JSON line {"name", "attributes"} to statistics.jsonl in
// the data folder (none without a data folder) and kept in memory until
// taken, for tests and QA.
class DesktopStatisticsService : public StatisticsService {
 public:
  static constexpr const char* kFileName = "statistics.jsonl";

  explicit DesktopStatisticsService(const std::filesystem::path& dataDir);

  void SendEvent(const std::string& name) override;
  void SendEvent(const std::string& name, const Attributes& attributes) override;

  const std::vector<StatisticsEvent>& Events() const { return events; }
  // Events since the previous call, oldest first.
  std::vector<StatisticsEvent> TakeEvents();

 private:
  std::filesystem::path file;
  std::ofstream out;
  bool fileFailed = false;
  std::vector<StatisticsEvent> events;
};

}  // namespace Platform
