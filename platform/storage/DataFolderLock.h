#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace Platform {

// One copy of the game owns a data folder: an advisory lock (flock) on the
// folder itself, held while the preference store is open and dropped by the
// kernel when the process dies, however it dies. A second copy that finds it
// taken does not write there at all.
class DataFolderLock {
 public:
  enum class State { Held, TakenByAnother, Failed };

  DataFolderLock() = default;
  ~DataFolderLock();
  DataFolderLock(DataFolderLock&& other) noexcept;
  DataFolderLock& operator=(DataFolderLock&& other) noexcept;
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  // Never waits; the problem says why when the lock is not held.
  static DataFolderLock Take(const std::filesystem::path& folder, std::string& problem);
  State GetState() const { return state; }
  bool Held() const { return state == State::Held; }
  void Release();

 private:
  int descriptor = -1;
  State state = State::Failed;
};

}  // namespace Platform
