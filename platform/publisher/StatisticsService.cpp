/*
 * Hands the statistics service to the engine and fetches it back, both under the interface type,
 * whatever class implements it.
 */
#include "platform/publisher/StatisticsService.h"

#include <utility>

#include "platform/scene/Engine.h"

namespace Platform {

StatisticsService& StatisticsService::Of(Engine& engine) { return engine.Get<StatisticsService>(); }

void StatisticsService::Install(Engine& engine, std::unique_ptr<StatisticsService> service) {
  engine.Install<StatisticsService>(std::move(service));
}

}  // namespace Platform
