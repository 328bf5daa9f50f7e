/*
 * Runs the engine without a screen or speaker: sound and vibration requests go into two bounded
 * lists until somebody takes them. It installs the ordinary desktop services, so the rest of the
 * game behaves as it does in a window.
 */
#include "backends/headless/HeadlessBackend.h"

#include <utility>

#include "backends/desktop/DesktopServices.h"
#include "platform/scene/Engine.h"

namespace Platform {

namespace {

// Drops the older half when the list is full, then appends, so the newest entry is always kept and
// a reader sees the order unchanged.
template <class T>
void Keep(std::vector<T>& recorded, T value, std::size_t limit) {
  if (recorded.size() >= limit)
    recorded.erase(recorded.begin(), recorded.begin() + static_cast<std::ptrdiff_t>(limit / 2));
  recorded.push_back(std::move(value));
}

}  // namespace

// The engine a program makes without naming a backend runs headless.
Engine::Engine(EngineOptions options) : Engine(std::move(options), std::make_unique<HeadlessBackend>()) {}

HeadlessBackend* HeadlessBackend::Of(const Engine& engine) {
  // The cast gives null for another kind of backend, so callers must test the result.
  return dynamic_cast<HeadlessBackend*>(&engine.GetBackend());
}

void HeadlessBackend::InstallServices(Engine& engine) { InstallDesktopServices(engine); }

void HeadlessBackend::Audio(const AudioRequest& request) { Keep(sounds, request, kMaxRecorded); }

bool HeadlessBackend::Screenshot(const std::filesystem::path&, std::string& error) {
  error = "the headless backend draws nothing to capture";
  return false;
}

void HeadlessBackend::Vibrate(std::string_view name, std::span<const int>) {
  Keep(vibrations, std::string(name), kMaxRecorded);
}

// Moves the list out and leaves an empty one behind in one step.
std::vector<AudioRequest> HeadlessBackend::TakeSounds() { return std::exchange(sounds, {}); }

std::vector<std::string> HeadlessBackend::TakeVibrations() { return std::exchange(vibrations, {}); }

}  // namespace Platform
