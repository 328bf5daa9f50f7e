#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/reflection/TypeRegistry.h"

namespace GlamDash {

// The return reminder: every start of the game schedules one notification
// for a day later.
class LocalNotificationManager : public Platform::Component {
 public:
  inline static const std::string kChannel = "channel_id";

  std::string title;
  std::string subtitle;  // kept for the designers; not sent
  std::string body;

  static void Reflect(Platform::ClassBuilder<LocalNotificationManager>& c) {
    c.Field("title", &LocalNotificationManager::title)
        .Field("subtitle", &LocalNotificationManager::subtitle)
        .Field("body", &LocalNotificationManager::body);
  }

 protected:
  void OnCreate() override;
};

}  // namespace GlamDash
