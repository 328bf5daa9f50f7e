/*
 * Keeps each event in memory and, when there is a data folder, appends it to a file as one JSON
 * line. The file is opened at the first event, and after one failed write it is given up while
 * memory goes on.
 */
#include "backends/desktop/DesktopStatisticsService.h"

#include "platform/diagnostics/Log.h"
#include "platform/reflection/ValueTraits.h"

namespace Platform {

namespace {

// Nobody may be reading (a long session that never asks): keep memory bounded.
constexpr std::size_t kMaxKeptEvents = 100000;

}  // namespace

DesktopStatisticsService::DesktopStatisticsService(const std::filesystem::path& dataDir) {
  // Left empty without a data folder, which SendEvent takes as no file.
  if (!dataDir.empty()) file = dataDir / kFileName;
}

void DesktopStatisticsService::SendEvent(const std::string& name) { SendEvent(name, {}); }

void DesktopStatisticsService::SendEvent(const std::string& name, const Attributes& attributes) {
  // At 100000 events the oldest 50000 are dropped together; the file keeps its lines.
  if (events.size() >= kMaxKeptEvents) events.erase(events.begin(), events.begin() + kMaxKeptEvents / 2);
  events.push_back({name, attributes});
  if (file.empty() || fileFailed) return;
  if (!out.is_open()) out.open(file, std::ios::app);
  Json line{{"name", name}, {"attributes", Json(attributes)}};
  out << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
  // Flushed per event, so a failure shows in the check below at once.
  out.flush();
  if (!out) {
    fileFailed = true;
    Log::Error("statistics: cannot write " + file.string() + "; events are kept in memory only");
  }
}

std::vector<StatisticsEvent> DesktopStatisticsService::TakeEvents() {
  std::vector<StatisticsEvent> taken;
  taken.swap(events);
  return taken;
}

}  // namespace Platform
