#pragma once

#include <string>

namespace Platform {
class Engine;
}

namespace GlamDash {

inline const std::string kLoadingScene = "Loading";
inline const std::string kGameScene = "Game";

// Registers the game's scenes, each composed from its file in content/scenes.
void RegisterGameScenes(Platform::Engine& engine);

}  // namespace GlamDash
