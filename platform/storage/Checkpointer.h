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
// After a checkpoint that copied the whole WAL it also restarts the WAL with a
// commit of its own, because whoever writes first to a restarted WAL syncs its
// header, and that must not be the flushing thread.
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
  // Asks that everything committed before this call survive a power loss,
  // without waiting; the answer is the ticket to wait for.
  std::uint64_t RequestDurable();
  // False when that request failed or took too long (the reason is then in
  // TakeError).
  bool WaitFor(std::uint64_t ticket);
  std::string TakeError();
  // True while the checkpointer holds the write lock to restart the WAL: the
  // writer waits for it instead of giving up.
  bool IsRestartingWal() const { return restarting.load(std::memory_order_acquire); }

 private:
  struct Pass {
    bool durable = false;
    bool busy = false;
    bool keepUp = false;
    std::string error;
  };

  explicit Checkpointer(Sqlite::Connection connection);
  void Run();
  Pass RunPass(bool makeDurable);
  CheckpointResult CheckpointPatiently(int mode);
  CheckpointResult SyncWal();
  CheckpointResult RestartWal();

  Sqlite::Connection connection;
  std::atomic<int> latestWalPages{0};
  std::atomic<std::uint64_t> commits{0};
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable finishedOne;
  std::uint64_t requested = 0;
  std::uint64_t finished = 0;
  std::uint64_t failedDurable = 0;
  bool durable = false;
  std::atomic<bool> restarting{false};
  // Worker only: the commit count when the WAL was last restarted by us.
  std::uint64_t commitsAtRestart = UINT64_MAX;
  bool stopping = false;
  std::string error;
  std::thread thread;
};

}  // namespace Platform
