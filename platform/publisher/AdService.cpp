#include "platform/publisher/AdService.h"

#include "platform/scene/Engine.h"
#include "platform/publisher/AdSettings.h"
#include "platform/publisher/DesktopAdService.h"

namespace Platform {

namespace {

// Hangs the service on the engine and gives it its frame.
class AdServiceSlot : public FrameSystem {
 public:
  Phase StepPhase() const override { return Phase::BeforeFrame; }
  void Step(Engine& engine) override {
    if (service) service->Update(engine);
  }

  std::unique_ptr<AdService> service;
};


}  // namespace

AdService& AdService::Of(Engine& engine) {
  AdServiceSlot& slot = engine.SystemOf<AdServiceSlot>();
  if (!slot.service) slot.service = std::make_unique<DesktopAdService>(AdSettings::Load(engine.DataDir()));
  return *slot.service;
}

void AdService::Install(Engine& engine, std::unique_ptr<AdService> service) {
  engine.SystemOf<AdServiceSlot>().service = std::move(service);
}

}  // namespace Platform
