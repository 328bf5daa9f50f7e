/*
 * Hooks the desktop implementations into an engine: four as factories that read the engine's data
 * folder when they run, and the notification recorder as a finished object, since it needs no
 * folder.
 */
#include "backends/desktop/DesktopServices.h"

#include "backends/desktop/AdSettings.h"
#include "backends/desktop/DesktopAdService.h"
#include "backends/desktop/DesktopPublisherBridge.h"
#include "backends/desktop/DesktopShellServices.h"
#include "backends/desktop/DesktopStatisticsService.h"
#include "backends/desktop/PublisherAnswers.h"
#include "backends/desktop/RecordingNotificationService.h"
#include "platform/scene/Engine.h"

namespace Platform {

void InstallDesktopServices(Engine& engine) {
  // The factories keep this pointer and use it when they run, not now, so the engine must stay
  // alive at the same address for as long as one of them may be called.
  Engine* owner = &engine;
  engine.InstallFactory<AdService>([owner]() -> std::unique_ptr<AdService> {
    return std::make_unique<DesktopAdService>(AdSettings::Load(owner->DataDir()));
  });
  engine.InstallFactory<StatisticsService>([owner]() -> std::unique_ptr<StatisticsService> {
    return std::make_unique<DesktopStatisticsService>(owner->DataDir());
  });
  engine.InstallFactory<PublisherBridge>([owner]() -> std::unique_ptr<PublisherBridge> {
    return std::make_unique<DesktopPublisherBridge>(PublisherAnswers::Load(owner->DataDir()));
  });
  engine.InstallFactory<ShellServices>([owner]() -> std::unique_ptr<ShellServices> {
    return std::make_unique<DesktopShellServices>(PublisherAnswers::Load(owner->DataDir()));
  });
  engine.Install<NotificationService>(std::make_unique<RecordingNotificationService>());
}

}  // namespace Platform
