/*
 * Fetches and installs the shell's services in the engine, both under the interface type, whatever
 * class implements them.
 */
#include "platform/publisher/ShellServices.h"

#include <utility>

#include "platform/scene/Engine.h"

namespace Platform {

ShellServices& ShellServices::Of(Engine& engine) { return engine.Get<ShellServices>(); }

void ShellServices::Install(Engine& engine, std::unique_ptr<ShellServices> services) {
  engine.Install<ShellServices>(std::move(services));
}

}  // namespace Platform
