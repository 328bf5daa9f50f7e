#pragma once

#include <chrono>
#include <string>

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

}  // namespace Platform
