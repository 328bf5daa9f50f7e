#include "platform/publisher/ShellServices.h"

#include <utility>

#include "platform/publisher/DesktopShellServices.h"
#include "platform/publisher/PublisherAnswers.h"
#include "platform/scene/Engine.h"

namespace Platform {

namespace {

// Hangs the services on the engine; they have no frame work of their own.
class ShellServicesSlot : public FrameSystem {
 public:
  Phase StepPhase() const override { return Phase::AfterFrame; }
  void Step(Engine&) override {}

  std::unique_ptr<ShellServices> services;
};

}  // namespace

ShellServices& ShellServices::Of(Engine& engine) {
  ShellServicesSlot& slot = engine.SystemOf<ShellServicesSlot>();
  if (!slot.services) {
    slot.services = std::make_unique<DesktopShellServices>(PublisherAnswers::Load(engine.DataDir()));
  }
  return *slot.services;
}

void ShellServices::Install(Engine& engine, std::unique_ptr<ShellServices> services) {
  engine.SystemOf<ShellServicesSlot>().services = std::move(services);
}

}  // namespace Platform
