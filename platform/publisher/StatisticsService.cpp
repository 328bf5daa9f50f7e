#include "platform/publisher/StatisticsService.h"

#include "platform/scene/Engine.h"
#include "platform/publisher/DesktopStatisticsService.h"

namespace Platform {

namespace {

// Hangs the service on the engine; it has no frame work of its own.
class StatisticsSlot : public FrameSystem {
 public:
  Phase StepPhase() const override { return Phase::AfterFrame; }
  void Step(Engine&) override {}

  std::unique_ptr<StatisticsService> service;
};


}  // namespace

StatisticsService& StatisticsService::Of(Engine& engine) {
  StatisticsSlot& slot = engine.SystemOf<StatisticsSlot>();
  if (!slot.service) slot.service = std::make_unique<DesktopStatisticsService>(engine.DataDir());
  return *slot.service;
}

void StatisticsService::Install(Engine& engine, std::unique_ptr<StatisticsService> service) {
  engine.SystemOf<StatisticsSlot>().service = std::move(service);
}

}  // namespace Platform
