/*
 * Finds or replaces the ad service held by the engine, keeping no state of its own.
 */
#include "platform/publisher/AdService.h"

#include <utility>

#include "platform/scene/Engine.h"

namespace Platform {

AdService& AdService::Of(Engine& engine) { return engine.Get<AdService>(); }

void AdService::Install(Engine& engine, std::unique_ptr<AdService> service) {
  engine.Install<AdService>(std::move(service));
}

}  // namespace Platform
