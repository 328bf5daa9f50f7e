/*
 * Keeps channel and notification requests in the order they came and logs them; nothing is shown
 * or fired.
 */
#include "backends/desktop/RecordingNotificationService.h"

#include <ctime>

#include "platform/diagnostics/Log.h"

namespace Platform {

void RecordingNotificationService::RegisterChannel(const std::string& channelId, const std::string& name) {
  channels.push_back(channelId);
  Log::Info("notification channel registered: " + channelId + " (" + name + ")");
}

void RecordingNotificationService::Schedule(const ScheduledNotification& notification) {
  scheduled.push_back(notification);
  std::time_t when = std::chrono::system_clock::to_time_t(notification.fireAt);
  // The stamp takes 20 characters with a four-digit year, as in 2030-01-02T03:04:05Z, plus the
  // terminator.
  char stamp[32] = {};
  std::tm utc{};
  // Converted to UTC, so the Z in the format is true; gmtime_r fills our own struct instead of a
  // shared one.
  gmtime_r(&when, &utc);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  Log::Info("notification scheduled on " + notification.channel + " at " + stamp + ": " + notification.title + " / " +
            notification.text);
}

}  // namespace Platform
