#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

#include "platform/storage/PrefValue.h"

namespace Platform {

// What is done with a store that cannot be used as it is: read whatever of it
// still decodes, and move it out of the way without deleting anything.
class StoreSalvage {
 public:
  // However the file is damaged, reading it gives up after this long.
  static constexpr std::chrono::seconds kReadTime{3};

  // The rows that still decode, read from a copy so the file stays as found.
  static PrefRows ReadWhatIsLeft(const std::filesystem::path& file);
  // The rows of a sound store we may not write (another copy of the game owns
  // it, or the disk or folder refuses writes).
  static PrefRows ReadInPlace(const std::filesystem::path& file);
  // Moves the file and its SQLite companions to FILE.damaged-N (the first free
  // N); nothing when it cannot.
  static std::optional<std::filesystem::path> SetAside(const std::filesystem::path& file, std::string& problem);
  // Moves a WAL that belongs to no state of the file to FILE.damaged-N-wal.
  static std::optional<std::filesystem::path> SetAsideWal(const std::filesystem::path& file, std::string& problem);
  // Copies an earlier salvage was killed before it removed.
  static void RemoveLeftovers(const std::filesystem::path& file);
  // A renamed or created file must not vanish in a power loss.
  static void SyncFolder(const std::filesystem::path& folder);
  static std::filesystem::path WithSuffix(const std::filesystem::path& file, const std::string& suffix);
};

}  // namespace Platform
