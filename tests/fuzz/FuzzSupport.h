/*
 * Gives each fuzzing process its own scratch folder and puts input bytes on disk, since several
 * loaders take paths; the first Scratch call also turns off the log's stderr echo.
 */
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/diagnostics/Log.h"

namespace GlamDashFuzz {

// One folder per fuzzing process, under the system's temp folder.
inline const std::filesystem::path& Scratch() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / ("glamdash-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    Platform::Log::SetEchoToStderr(false);
    return path;
  }();
  return folder;
}

inline void WriteFile(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size) {
  // Without truncation a shorter input would keep the tail of the previous one.
  std::ofstream stream(file, std::ios::binary | std::ios::trunc);
  stream.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace GlamDashFuzz
