/*
 * Finds the bridge through the engine that holds it, and moves ownership of a replacement into
 * that engine.
 */
#include "platform/publisher/PublisherBridge.h"

#include <utility>

#include "platform/scene/Engine.h"

namespace Platform {

PublisherBridge& PublisherBridge::Of(Engine& engine) { return engine.Get<PublisherBridge>(); }

void PublisherBridge::Install(Engine& engine, std::unique_ptr<PublisherBridge> bridge) {
  engine.Install<PublisherBridge>(std::move(bridge));
}

}  // namespace Platform
