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
  // One sync per restart of the WAL (its header); checkpoints sync either way.
  if (code == SQLITE_OK)
    code = sqlite3_exec(connection.get(), "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) {
    problem = Sqlite::FailureOf(connection.get(), code).message;
    return nullptr;
  }
  // The writer's commits are short; waiting here never holds up a frame.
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

std::uint64_t Checkpointer::RequestDurable() {
  std::lock_guard lock(mutex);
  const std::uint64_t ticket = ++requested;
  durable = true;
  wake.notify_one();
  return ticket;
}

bool Checkpointer::WaitFor(std::uint64_t ticket) {
  std::unique_lock lock(mutex);
  const bool done = finishedOne.wait_for(lock, kSyncTimeout, [&] { return stopping || finished >= ticket; });
  if (!done) error = "the checkpoint is taking long";
  return done && finished >= ticket && failedDurable < ticket;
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
    const bool makeDurable = std::exchange(durable, false);
    lock.unlock();
    Pass pass = RunPass(makeDurable);
    lock.lock();
    if (makeDurable && !pass.durable) failedDurable = target;
    finished = target;
    finishedOne.notify_all();
    if (!pass.error.empty()) {
      error = std::move(pass.error);
      continue;
    }
    // A busy one is retried on the next commit.
    if (pass.busy) continue;
    if (pass.keepUp && requested == finished) ++requested;
  }
}

Checkpointer::Pass Checkpointer::RunPass(bool makeDurable) {
  Pass pass;
  const std::uint64_t commitsBefore = commits.load(std::memory_order_relaxed);
  // Nothing committed since our restart, which followed a checkpoint that
  // copied and synced everything before it.
  if (makeDurable && commitsBefore == commitsAtRestart) {
    pass.durable = true;
    return pass;
  }
  // PASSIVE never blocks the writer.
  const CheckpointResult result = CheckpointPatiently(SQLITE_CHECKPOINT_PASSIVE);
  if (result.code != SQLITE_OK && result.code != SQLITE_BUSY) {
    pass.error = result.error;
    return pass;
  }
  const bool caughtUp = result.code == SQLITE_OK && result.copiedPages == result.walPages;
  pass.busy = result.code == SQLITE_BUSY;
  // A checkpoint that copied nothing may not have synced the WAL.
  if (makeDurable && !caughtUp) {
    const CheckpointResult synced = SyncWal();
    if (synced.code != SQLITE_OK) {
      pass.error = synced.error;
      return pass;
    }
  }
  pass.durable = makeDurable;
  if (!caughtUp) return pass;
  const bool committedMeanwhile = commits.load(std::memory_order_relaxed) != commitsBefore;
  if (!committedMeanwhile) {
    const CheckpointResult restarted = RestartWal();
    if (restarted.code == SQLITE_OK) commitsAtRestart = commitsBefore;
    pass.error = restarted.error;
    return pass;
  }
  // SQLite restarts the WAL only once it is fully copied, so keep up with
  // commits made meanwhile instead of waiting for the next one.
  pass.keepUp = latestWalPages.load(std::memory_order_relaxed) >= kCheckpointPages;
  return pass;
}

CheckpointResult Checkpointer::SyncWal() {
  CheckpointResult result;
  sqlite3_file* wal = nullptr;
  result.code = sqlite3_file_control(connection.get(), "main", SQLITE_FCNTL_JOURNAL_POINTER, &wal);
  if (result.code == SQLITE_OK && wal != nullptr && wal->pMethods != nullptr) {
    result.code = wal->pMethods->xSync(wal, SQLITE_SYNC_NORMAL);
  }
  if (result.code != SQLITE_OK) result.error = "cannot sync the WAL (code " + std::to_string(result.code) + ")";
  return result;
}

// A commit that counts itself like every other: its one small frame starts
// the WAL anew and syncs the new header here.
CheckpointResult Checkpointer::RestartWal() {
  CheckpointResult result;
  restarting.store(true, std::memory_order_release);
  result.code = sqlite3_exec(connection.get(), "BEGIN IMMEDIATE; UPDATE store SET commits = commits + 1; COMMIT",
                             nullptr, nullptr, nullptr);
  if (result.code != SQLITE_OK) {
    result.error = std::string("cannot restart the WAL: ") + sqlite3_errmsg(connection.get());
    if (!sqlite3_get_autocommit(connection.get())) sqlite3_exec(connection.get(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
  restarting.store(false, std::memory_order_release);
  return result;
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
