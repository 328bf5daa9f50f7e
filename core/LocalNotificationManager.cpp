#include "core/LocalNotificationManager.h"

#include <chrono>

#include "platform/Engine.h"
#include "platform/NotificationService.h"

namespace GlamDash {

void LocalNotificationManager::OnCreate() {
  Platform::NotificationService& service = GetEngine().Notifications();
  service.RegisterChannel(kChannel, "Reminders");
  service.Schedule({title, body, GetEngine().Now() + std::chrono::hours(24), kChannel});
}

}  // namespace GlamDash
