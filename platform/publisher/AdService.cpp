#include "platform/publisher/AdService.h"

#include "platform/Engine.h"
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

AdServiceSlot& SlotOf(Engine& engine) {
  if (auto* existing = engine.GetSystem<AdServiceSlot>()) return *existing;
  auto made = std::make_unique<AdServiceSlot>();
  AdServiceSlot& slot = *made;
  engine.AddSystem(std::move(made));
  return slot;
}

}  // namespace

AdService& AdService::Of(Engine& engine) {
  AdServiceSlot& slot = SlotOf(engine);
  if (!slot.service) slot.service = std::make_unique<DesktopAdService>(AdSettings::Load(engine.DataDir()));
  return *slot.service;
}

void AdService::Install(Engine& engine, std::unique_ptr<AdService> service) {
  SlotOf(engine).service = std::move(service);
}

}  // namespace Platform
