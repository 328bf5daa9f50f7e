/*
 * Builds a running game engine from the options and answers the questions a host has around it:
 * whether the game asked to quit, and where its data lives. StartGame wires the services and
 * scenes before it opens the loading scene, and ResetProcessState clears the bus lists that are
 * not tied to one engine.
 */
#include "app/GameApp.h"

#include <cstdlib>

#include "content/GameScenes.h"
#include "core/BusSystem.h"
#include "core/GameRegistry.h"
#include "backends/desktop/DesktopPublisherBridge.h"
#include "backends/desktop/DesktopShellServices.h"
#include "screens/HintPanel.h"

namespace GlamDash {

std::unique_ptr<Platform::Engine> StartGame(const GameOptions& options) {
  Platform::EngineOptions engineOptions;
  engineOptions.dataDir = options.dataDir;
  engineOptions.seed = options.seed;
  engineOptions.deterministic = options.deterministic;
  engineOptions.registerTypes = RegisterGameTypes;
  auto engine = options.backend ? std::make_unique<Platform::Engine>(std::move(engineOptions), options.backend())
                                : std::make_unique<Platform::Engine>(std::move(engineOptions));
  // The player is told once, not every flush, that progress stays unsaved.
  engine->Prefs().SetCannotSaveListener([] {
    // The panel is looked up when the message is due, since it may not exist yet or any more;
    // without one, no hint is shown.
    if (HintPanel* hints = HintPanel::Instance()) hints->Show(kCannotSaveHint);
  });
  auto answers = options.publisherAnswers ? options.publisherAnswers : Platform::PublisherAnswers::Load(options.dataDir);
  // Both services share one answers object, so they work from the same settings. They are
  // installed before the first scene loads so that its code can find them.
  Platform::PublisherBridge::Install(*engine, std::make_unique<Platform::DesktopPublisherBridge>(answers));
  Platform::ShellServices::Install(*engine, std::make_unique<Platform::DesktopShellServices>(answers));
  RegisterGameScenes(*engine);
  engine->LoadScene(kLoadingScene);
  return engine;
}

bool GameAskedToQuit(Platform::Engine& engine) {
  // With any other kind of shell services installed the cast gives null, and the answer is false.
  auto* services = dynamic_cast<Platform::DesktopShellServices*>(&Platform::ShellServices::Of(engine));
  return services != nullptr && services->QuitRequested();
}

void ResetProcessState() { BusSystem::ClearAll(); }

// A variable set to an empty string counts as unset. GLAMDASH_DATA_DIR is used exactly as given,
// while the other bases get a glamdash folder below them. The working directory is the last
// resort.
std::filesystem::path DefaultDataDir() {
  if (const char* dir = std::getenv("GLAMDASH_DATA_DIR"); dir != nullptr && *dir != '\0') return dir;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
    return std::filesystem::path(xdg) / "glamdash";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return std::filesystem::path(home) / ".local" / "share" / "glamdash";
  }
  return std::filesystem::current_path() / "glamdash-data";
}

}  // namespace GlamDash
