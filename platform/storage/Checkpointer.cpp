#include "platform/storage/Checkpointer.h"

#include <chrono>
#include <utility>

namespace Platform {

namespace {

constexpr auto kSyncTimeout = std::chrono::seconds(2);

}  // namespace

CheckpointResult RunCheckpoint(sqlite3* connection, int mode) {
  CheckpointResult result;
  result.code = sqlite3_wal_checkpoint_v2(connection, nullptr, mode, &result.walPages, &result.copiedPages);
  if (result.code != SQLITE_OK) result.error = sqlite3_errmsg(connection);
  return result;
}

std::unique_ptr<Checkpointer> Checkpointer::Start(const std::filesystem::path& file, std::string& problem) {
  int code = SQLITE_OK;
  Sqlite::Connection connection = Sqlite::Open(file, SQLITE_OPEN_READWRITE, code);
  // A first read attaches the connection to the WAL.
  if (code == SQLITE_OK)
    code = sqlite3_exec(connection.get(), "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) {
    problem = Sqlite::FailureOf(connection.get(), code).message;
    return nullptr;
  }
  // Only a Sync() checkpoint waits, and the writer is idle then.
  sqlite3_busy_timeout(connection.get(), 1000);
  auto checkpointer = std::unique_ptr<Checkpointer>(new Checkpointer(std::move(connection)));
  checkpointer->thread = std::thread([raw = checkpointer.get()] { raw->Run(); });
  return checkpointer;
}

Checkpointer::Checkpointer(Sqlite::Connection connection) : connection(std::move(connection)) {}

Checkpointer::~Checkpointer() {
  {
    std::lock_guard lock(mutex);
    stopping = true;
  }
  wake.notify_all();
  finishedOne.notify_all();
  thread.join();
}

void Checkpointer::OnCommit(int walPages) {
  latestWalPages.store(walPages, std::memory_order_relaxed);
  commits.fetch_add(1, std::memory_order_relaxed);
  if (walPages < kCheckpointPages) return;
  std::lock_guard lock(mutex);
  if (requested != finished) return;
  ++requested;
  wake.notify_one();
}

bool Checkpointer::TruncateAndWait() {
  std::unique_lock lock(mutex);
  const std::uint64_t ticket = ++requested;
  truncate = true;
  wake.notify_one();
  const bool done = finishedOne.wait_for(lock, kSyncTimeout, [&] { return stopping || finished >= ticket; });
  if (!done) error = "the checkpoint is taking long";
  return done && failedTruncate < ticket;
}

std::string Checkpointer::TakeError() {
  std::lock_guard lock(mutex);
  return std::exchange(error, {});
}

void Checkpointer::Run() {
  std::unique_lock lock(mutex);
  while (true) {
    wake.wait(lock, [&] { return stopping || requested > finished; });
    if (stopping) return;
    const std::uint64_t target = requested;
    // PASSIVE never blocks the writer.
    const bool truncating = std::exchange(truncate, false);
    const int mode = truncating ? SQLITE_CHECKPOINT_TRUNCATE : SQLITE_CHECKPOINT_PASSIVE;
    const std::uint64_t commitsBefore = commits.load(std::memory_order_relaxed);
    lock.unlock();
    CheckpointResult result = CheckpointPatiently(mode);
    lock.lock();
    if (truncating && result.code != SQLITE_OK) failedTruncate = target;
    finished = target;
    finishedOne.notify_all();
    // A busy PASSIVE one is retried on the next commit.
    if (result.code == SQLITE_BUSY && mode == SQLITE_CHECKPOINT_PASSIVE) continue;
    if (!result.error.empty()) {
      error = std::move(result.error);
      continue;
    }
    // SQLite restarts the WAL only once it is fully copied, so keep up with
    // commits made meanwhile instead of waiting for the next one.
    const bool committedMeanwhile = commits.load(std::memory_order_relaxed) != commitsBefore;
    const bool caughtUp = result.copiedPages == result.walPages;
    const bool walIsLong = latestWalPages.load(std::memory_order_relaxed) >= kCheckpointPages;
    if (caughtUp && committedMeanwhile && walIsLong && requested == finished) ++requested;
  }
}

// A commit in flight can make the WAL header look torn; that passes at once.
CheckpointResult Checkpointer::CheckpointPatiently(int mode) {
  constexpr int kAttempts = 20;
  CheckpointResult result;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    result = RunCheckpoint(connection.get(), mode);
    if (result.code != SQLITE_BUSY) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return result;
}

}  // namespace Platform
