#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/Backend.h"
#include "platform/scene/Engine.h"
#include "backends/desktop/PublisherAnswers.h"

namespace GlamDash {

// Shown once when saved progress cannot be written.
inline constexpr const char* kCannotSaveHint = "进度无法保存";

struct GameOptions {
  std::filesystem::path dataDir;
  std::uint64_t seed = 0;
  bool deterministic = false;
  // The publisher's answers; shared so they hold across restarts in one
  // process. Null: read from the data folder's settings and environment.
  std::shared_ptr<Platform::PublisherAnswers> publisherAnswers;
  // Makes the machine's backend for each engine; empty: headless.
  std::function<std::unique_ptr<Platform::Backend>()> backend;
};

// Builds an engine with every game type and scene registered and the loading
// scene open, as a player's start of the application.
std::unique_ptr<Platform::Engine> StartGame(const GameOptions& options);

// Whether the game asked the publisher SDK to quit (the exit panel).
bool GameAskedToQuit(Platform::Engine& engine);

// Clears what outlives an engine (the event bus lists), after it is gone.
void ResetProcessState();

// The per-user data folder: GLAMDASH_DATA_DIR, else the XDG data home.
std::filesystem::path DefaultDataDir();

}  // namespace GlamDash
