#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/Backend.h"

namespace Platform {

// No window, no speaker, no motor: tests, tools and the automation mode.
// It draws nothing and records what would have been heard and felt, for
// tests and scripts to take; input comes only from scripts, through the
// input system's queues.
class HeadlessBackend : public Backend {
 public:
  // The engine's headless backend; null when it runs on another.
  static HeadlessBackend* Of(const Engine& engine);

  std::string_view Name() const override { return "headless"; }
  void InstallServices(Engine& engine) override;
  void PollInput(InputFrame&) override {}
  bool WantsFrames() const override { return false; }
  void Present(const RenderFrame&) override {}
  void Audio(const AudioRequest& request) override;
  bool Screenshot(const std::filesystem::path& file, std::string& error) override;
  void Vibrate(std::string_view name, std::span<const int> patternMs) override;

  // Requests since the previous call, oldest first.
  std::vector<AudioRequest> TakeSounds();
  std::vector<std::string> TakeVibrations();
  const std::vector<AudioRequest>& PeekSounds() const { return sounds; }
  const std::vector<std::string>& PeekVibrations() const { return vibrations; }

 private:
  // Nobody may be reading: keep memory bounded.
  static constexpr std::size_t kMaxRecorded = 10000;

  std::vector<AudioRequest> sounds;
  std::vector<std::string> vibrations;
};

}  // namespace Platform
