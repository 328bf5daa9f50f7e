#pragma once

namespace Platform {

class Engine;

// The services every computer backend offers (headless and window alike):
// the desktop ad, statistics, publisher and shell services, each made when
// first asked for from the engine's data folder, and the notification
// recorder.
void InstallDesktopServices(Engine& engine);

}  // namespace Platform
