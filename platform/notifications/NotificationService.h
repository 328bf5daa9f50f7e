#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace Platform {

struct ScheduledNotification {
  std::string title;
  std::string text;
  std::chrono::system_clock::time_point fireAt;
  std::string channel;
};

// Local notifications shown by the phone later, even with the game closed.
class NotificationService {
 public:
  virtual ~NotificationService() = default;
  virtual void RegisterChannel(const std::string& channelId, const std::string& name) = 0;
  virtual void Schedule(const ScheduledNotification& notification) = 0;
};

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
