#pragma once

#include <string>
#include <vector>

#include "platform/notifications/NotificationService.h"

namespace Platform {

// The desktop has no notification tray: it records and logs the requests.
class RecordingNotificationService : public NotificationService {
 public:
  void RegisterChannel(const std::string& channelId, const std::string& name) override;
  void Schedule(const ScheduledNotification& notification) override;
  const std::vector<ScheduledNotification>& Scheduled() const { return scheduled; }
  const std::vector<std::string>& Channels() const { return channels; }

 private:
  std::vector<ScheduledNotification> scheduled;
  std::vector<std::string> channels;
};

}  // namespace Platform
