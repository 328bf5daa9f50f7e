/*
 * Registers the reminder channel, then schedules a notification on it with the component's title
 * and body, due 24 hours after the component is created.
 */
#include "core/LocalNotificationManager.h"

#include <chrono>

#include "platform/scene/Engine.h"
#include "platform/notifications/NotificationService.h"

namespace GlamDash {

void LocalNotificationManager::OnCreate() {
  Platform::NotificationService& service = GetEngine().Notifications();
  service.RegisterChannel(kChannel, "Reminders");
  service.Schedule({title, body, GetEngine().Now() + std::chrono::hours(24), kChannel});
}

}  // namespace GlamDash
