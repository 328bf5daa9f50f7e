#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/reflection/ValueTraits.h"

namespace GlamDash {

// Writes a session as the automation requests that replay it: one JSON
// request a line, frames run together into one step, with a header naming
// the seed and the content version, and the events and saved progress the
// session ended with, which a replay must give again:
//   # glamdash replay 1
//   # {"seed": 7, "content": "…", …}
//   {"cmd": "touch", "phase": "began", "x": 320, "y": 288}
//   {"cmd": "step", "frames": 90}
//   # expect {"events": [...], "prefs": {...}}
class ReplayRecorder {
 public:
  static constexpr const char* kMagic = "# glamdash replay 1";
  static constexpr const char* kExpect = "# expect ";

  ReplayRecorder(float frameTime, Platform::Json header) : frameTime(frameTime), header(std::move(header)) {}

  void Frame() { ++pendingFrames; }
  void Request(Platform::Json request);
  // Empty on success, else why the file could not be written.
  std::string Write(const std::filesystem::path& file, const Platform::Json& expect);

  // A digest of every file under the content folder, path and bytes: two
  // runs on the same digest play the same levels.
  static std::string ContentVersion();

  // Reads a recording back: its header, requests and expectations.
  struct Recording {
    Platform::Json header;
    std::vector<Platform::Json> requests;
    Platform::Json expect;
  };
  static std::string Read(const std::filesystem::path& file, Recording& out);

 private:
  void FlushFrames();

  float frameTime;
  Platform::Json header;
  std::vector<std::string> lines;
  int pendingFrames = 0;
};

}  // namespace GlamDash
