#include "platform/publisher/PublisherBridge.h"

#include <utility>

#include "platform/scene/Engine.h"
#include "platform/publisher/DesktopPublisherBridge.h"
#include "platform/publisher/PublisherAnswers.h"

namespace Platform {

namespace {

// Hangs the bridge on the engine; it has no frame work of its own.
class BridgeSlot : public FrameSystem {
 public:
  Phase StepPhase() const override { return Phase::AfterFrame; }
  void Step(Engine&) override {}

  std::unique_ptr<PublisherBridge> bridge;
};


}  // namespace

PublisherBridge& PublisherBridge::Of(Engine& engine) {
  BridgeSlot& slot = engine.SystemOf<BridgeSlot>();
  if (!slot.bridge) slot.bridge = std::make_unique<DesktopPublisherBridge>(PublisherAnswers::Load(engine.DataDir()));
  return *slot.bridge;
}

void PublisherBridge::Install(Engine& engine, std::unique_ptr<PublisherBridge> bridge) {
  engine.SystemOf<BridgeSlot>().bridge = std::move(bridge);
}

}  // namespace Platform
