#pragma once

#include <sqlite3.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace Platform {

// An SQLite VFS for tests, laid over the real one and made the default while
// it lives: it counts writes, syncs and truncates, fails the k-th of one kind
// (once, or from then on), and remembers what each unsynced write replaced so
// that a power loss can be played back: every write since a file's last sync
// after a random point is undone.
class FaultyFileSystem {
 public:
  enum class Op { Write, Sync, Truncate };
  enum class Mode { Once, FromThenOn };

  FaultyFileSystem();
  ~FaultyFileSystem();
  FaultyFileSystem(const FaultyFileSystem&) = delete;
  FaultyFileSystem& operator=(const FaultyFileSystem&) = delete;

  // Counting from zero again, nothing armed.
  void Reset();
  // The k-th call (from 1) of that kind after this fails with the code given.
  void FailAt(Op op, int k, Mode mode, int code);
  int Calls(Op op);
  bool Fired();

  // Keeps a record of unsynced writes from now on.
  void TrackUnsynced();
  // Undoes the unsynced writes made after a random point, newest first, as
  // the disk would hold them after a power cut. Every connection must be
  // closed. Returns how many were undone.
  int LosePower(std::mt19937& random);

  // The k-th sync from now (from 1) waits until ReleaseSyncs(), five seconds
  // at most: a disk that takes its time. The others go through.
  void HoldSync(int k);
  // True once the held sync is waiting (within five seconds).
  bool WaitForHeldSync();
  void ReleaseSyncs();

  sqlite3_vfs* Underlying() const { return real; }

  // Called by the VFS methods.
  int OnWrite(const std::string& path, sqlite3_file* real, const void* data, int amount, sqlite3_int64 offset);
  int OnTruncate(const std::string& path, sqlite3_file* real, sqlite3_int64 size);
  int OnSync(const std::string& path);
  void OnDelete(const std::string& path);

 private:
  struct Undo {
    std::string path;
    sqlite3_int64 offset = 0;
    std::string oldBytes;  // what the write covered, up to the old end
    sqlite3_int64 oldSize = 0;
  };

  bool ShouldFail(Op op, int& code);
  static void Remember(Undo& undo, sqlite3_file* real, sqlite3_int64 offset, sqlite3_int64 length);

  std::mutex mutex;
  int calls[3] = {0, 0, 0};
  bool armed = false;
  Op armedOp = Op::Write;
  int armedAt = 0;
  Mode armedMode = Mode::Once;
  int armedCode = SQLITE_IOERR;
  bool fired = false;
  bool tracking = false;
  std::vector<Undo> unsynced;
  std::condition_variable gate;
  int syncsUntilHeld = 0;
  bool holdingSync = false;
  sqlite3_vfs vfs{};
  sqlite3_vfs* real = nullptr;
};

}  // namespace Platform
