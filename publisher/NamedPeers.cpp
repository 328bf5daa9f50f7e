/*
 * Resolves a class name through the type registry, then searches the engine for an active instance
 * of that class. An unresolved name ends the search with null, so callers see an unregistered
 * class as an absent one.
 */
#include "publisher/NamedPeers.h"

#include "platform/diagnostics/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"

namespace QXTOOL {

const Platform::ClassInfo* NamedPeers::ClassOf(Platform::Engine& engine, const std::string& name) {
  for (const std::string& each : {"GlamDash." + name, name}) {
    // A registered type that is not a component is passed over, so the plain name still gets its
    // turn after the prefixed one.
    if (const Platform::ClassInfo* info = engine.Types().Find(each); info != nullptr && info->isComponent) return info;
  }
  Platform::Log::Info("publisher: " + name + " is not in this build; taken as absent");
  return nullptr;
}

Platform::Component* NamedPeers::FirstPresent(Platform::Engine& engine, const std::string& name) {
  const Platform::ClassInfo* info = ClassOf(engine, name);
  if (info == nullptr) return nullptr;
  return engine.FindFirstWhere<Platform::Component>(
      [info](const Platform::Component& each) { return each.IsActiveAndEnabled() && info->isInstance(&each); });
}

}  // namespace QXTOOL
