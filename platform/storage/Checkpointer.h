#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/storage/Sqlite.h"

namespace Platform {

struct CheckpointResult {
  int code = SQLITE_OK;
  std::string error;
  int walPages = 0;
  int copiedPages = 0;
};

CheckpointResult RunCheckpoint(sqlite3* connection, int mode);

// Checkpoints on its own thread and connection: a checkpoint syncs the disk
// and can take milliseconds, which the flushing thread must never wait for.
// Never logs (the log is not thread-safe); errors are handed back instead.
class Checkpointer {
 public:
  // About 1 MB of WAL: checkpoints stay rare and reopening stays quick.
  static constexpr int kCheckpointPages = 1000;

  static std::unique_ptr<Checkpointer> Start(const std::filesystem::path& file, std::string& problem);
  ~Checkpointer();
  Checkpointer(const Checkpointer&) = delete;
  Checkpointer& operator=(const Checkpointer&) = delete;

  // Called on the writer's thread after every commit.
  void OnCommit(int walPages);
  // Runs a full checkpoint that starts after this call and empties the WAL;
  // the writer must be idle meanwhile. False when it failed or took too long
  // (the reason is then in TakeError).
  bool TruncateAndWait();
  std::string TakeError();

 private:
  explicit Checkpointer(Sqlite::Connection connection);
  void Run();
  CheckpointResult CheckpointPatiently(int mode);

  Sqlite::Connection connection;
  std::atomic<int> latestWalPages{0};
  std::atomic<std::uint64_t> commits{0};
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable finishedOne;
  std::uint64_t requested = 0;
  std::uint64_t finished = 0;
  std::uint64_t failedTruncate = 0;
  bool truncate = false;
  bool stopping = false;
  std::string error;
  std::thread thread;
};

}  // namespace Platform
