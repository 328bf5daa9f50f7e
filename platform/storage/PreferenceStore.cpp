#include "platform/storage/PreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <limits>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/diagnostics/Log.h"

namespace Platform {

namespace {

namespace fs = std::filesystem;
using Rows = std::map<std::string, PrefValue>;

// Small pages make a one-value commit cheaper: less to copy into the WAL.
constexpr int kPageSize = 1024;
// About 1 MB of WAL: checkpoints stay rare and reopening stays quick.
constexpr int kCheckpointPages = 1000;
// What SQLite would do on its own if we cannot checkpoint in the background.
constexpr int kFallbackAutoCheckpointPages = 1000;
constexpr auto kSyncTimeout = std::chrono::seconds(2);
// The checkpointer holds the write lock for microseconds now and then.
constexpr auto kWriteLockPatience = std::chrono::microseconds(500);

// Numbers on disk; never reuse one.
constexpr int kStoredInt = 1;
constexpr int kStoredFloat = 2;
constexpr int kStoredString = 3;

struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

struct ConnectionDeleter {
  void operator()(sqlite3* connection) const { sqlite3_close_v2(connection); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionDeleter>;

struct Failure {
  int code = SQLITE_OK;
  std::string message;
};

bool IsDamage(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

Failure FailureOf(sqlite3* connection, int code) {
  return {code, connection != nullptr ? sqlite3_errmsg(connection) : sqlite3_errstr(code)};
}

Connection OpenConnection(const fs::path& file, int flags, int& code) {
  sqlite3* raw = nullptr;
  code = sqlite3_open_v2(file.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  Connection connection(raw);
  // We checkpoint ourselves; a damaged file must also stay exactly as found.
  if (raw != nullptr) sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  return connection;
}

Statement Prepare(sqlite3* connection, const char* sql, int& code) {
  sqlite3_stmt* raw = nullptr;
  code = sqlite3_prepare_v3(connection, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  return Statement(raw);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  if (text == nullptr) return {};
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

float ToFloat(sqlite3_stmt* statement, int column) {
  // SQLite stores NaN as NULL.
  if (sqlite3_column_type(statement, column) == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
  const double value = sqlite3_column_double(statement, column);
  constexpr double kMax = std::numeric_limits<float>::max();
  // Out of range is undefined for the cast; only a hand-edited file gets here.
  if (value > kMax) return std::numeric_limits<float>::infinity();
  if (value < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

fs::path WithSuffix(const fs::path& file, const std::string& suffix) {
  fs::path result = file;
  result += suffix;
  return result;
}

// Columns: key, type, value.
std::optional<std::pair<std::string, PrefValue>> ReadRow(sqlite3_stmt* statement) {
  if (sqlite3_column_type(statement, 0) != SQLITE_TEXT) return std::nullopt;
  PrefValue value;
  switch (sqlite3_column_int(statement, 1)) {
    case kStoredInt:
      value.type = PrefType::Int;
      value.intValue = sqlite3_column_int(statement, 2);
      break;
    case kStoredFloat:
      value.type = PrefType::Float;
      value.floatValue = ToFloat(statement, 2);
      break;
    case kStoredString:
      value.type = PrefType::String;
      value.stringValue = ColumnText(statement, 2);
      break;
    default:
      return std::nullopt;
  }
  return std::make_pair(ColumnText(statement, 0), std::move(value));
}

// Reads until the first error; returns it (SQLITE_DONE when all rows read).
int ReadRows(sqlite3* connection, const char* sql, Rows& rows, int& unreadable) {
  int code = SQLITE_OK;
  Statement statement = Prepare(connection, sql, code);
  if (code != SQLITE_OK) return code;
  while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
    if (auto row = ReadRow(statement.get())) {
      rows.emplace(std::move(*row));
    } else {
      ++unreadable;
    }
  }
  return code;
}

void ReadRowsByKey(sqlite3* connection, Rows& rows) {
  int code = SQLITE_OK;
  Statement keys = Prepare(connection, "SELECT key FROM prefs INDEXED BY sqlite_autoindex_prefs_1", code);
  Statement lookup = Prepare(connection, "SELECT key, type, value FROM prefs WHERE key = ?1", code);
  if (keys == nullptr || lookup == nullptr) return;
  while (sqlite3_step(keys.get()) == SQLITE_ROW) {
    const std::string key = ColumnText(keys.get(), 0);
    if (rows.count(key) != 0) continue;
    sqlite3_bind_text(lookup.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_step(lookup.get()) == SQLITE_ROW) {
      if (auto row = ReadRow(lookup.get())) rows.emplace(std::move(*row));
    }
    sqlite3_reset(lookup.get());
  }
}

// A damaged page ends a scan, so come at the rows from both ends and through
// the key index; whatever decodes is kept.
Rows ReadableRows(const fs::path& file) {
  Rows rows;
  int code = SQLITE_OK;
  Connection connection = OpenConnection(file, SQLITE_OPEN_READONLY, code);
  if (code != SQLITE_OK) return rows;
  // Otherwise a truncated file is refused outright.
  sqlite3_exec(connection.get(), "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
  int unreadable = 0;
  code = ReadRows(connection.get(), "SELECT key, type, value FROM prefs ORDER BY rowid", rows, unreadable);
  if (code == SQLITE_DONE) return rows;
  ReadRows(connection.get(), "SELECT key, type, value FROM prefs ORDER BY rowid DESC", rows, unreadable);
  ReadRowsByKey(connection.get(), rows);
  return rows;
}

std::optional<std::uintmax_t> PageSize(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  char header[18] = {};
  if (!stream.read(header, sizeof header)) return std::nullopt;
  if (std::string_view(header, 16) != std::string_view("SQLite format 3\0", 16)) return std::nullopt;
  const auto size =
      static_cast<std::uintmax_t>(static_cast<unsigned char>(header[16]) << 8 | static_cast<unsigned char>(header[17]));
  // The format writes 65536 as 1.
  return size == 1 ? 65536 : size;
}

// Reads from a copy cut to whole pages: a page cut short reads as zeros past
// the cut and would yield half-rows, where a missing page only yields errors.
Rows SalvageRows(const fs::path& damaged) {
  const std::optional<std::uintmax_t> pageSize = PageSize(damaged);
  if (!pageSize || *pageSize < 512) return {};
  const fs::path copy = WithSuffix(damaged, ".salvage");
  std::error_code error;
  fs::copy_file(damaged, copy, fs::copy_options::overwrite_existing, error);
  if (!error) fs::resize_file(copy, fs::file_size(damaged, error) / *pageSize * *pageSize, error);
  const fs::path wal = WithSuffix(damaged, "-wal");
  if (!error && fs::exists(wal, error)) {
    fs::copy_file(wal, WithSuffix(copy, "-wal"), fs::copy_options::overwrite_existing, error);
  }
  Rows rows;
  if (error) {
    Log::Warning("cannot copy " + damaged.string() + " to read what is left of it: " + error.message());
  } else {
    rows = ReadableRows(copy);
  }
  for (const char* suffix : {"", "-wal", "-shm"}) {
    fs::remove(WithSuffix(copy, suffix), error);
    if (error) Log::Warning("cannot remove " + WithSuffix(copy, suffix).string() + ": " + error.message());
  }
  return rows;
}

// A renamed or created file must not vanish in a power loss.
void SyncFolder(const fs::path& folder) {
  const fs::path target = folder.empty() ? fs::path(".") : folder;
  const int descriptor = open(target.c_str(), O_RDONLY | O_DIRECTORY);
  if (descriptor < 0 || fsync(descriptor) != 0) {
    Log::Warning("cannot sync the folder " + target.string());
  }
  if (descriptor >= 0) close(descriptor);
}

std::optional<fs::path> FreeDamagedName(const fs::path& file) {
  constexpr int kMaxDamaged = 1000;
  for (int n = 1; n <= kMaxDamaged; ++n) {
    fs::path name = WithSuffix(file, ".damaged-" + std::to_string(n));
    std::error_code error;
    if (!fs::exists(name, error) && !error) return name;
  }
  return std::nullopt;
}

// Moves the damaged file and its SQLite companions aside, never deleting them.
std::optional<fs::path> SetAside(const fs::path& file) {
  const std::optional<fs::path> target = FreeDamagedName(file);
  if (!target) {
    Log::Error("no free name to move the damaged preference store " + file.string() + " aside");
    return std::nullopt;
  }
  std::error_code error;
  fs::rename(file, *target, error);
  if (error) {
    Log::Error("cannot move the damaged preference store " + file.string() + " aside: " + error.message());
    return std::nullopt;
  }
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    const fs::path companion = WithSuffix(file, suffix);
    if (!fs::exists(companion, error)) continue;
    fs::rename(companion, WithSuffix(*target, suffix), error);
    // A stale WAL next to a fresh store would be replayed into it.
    if (error) {
      Log::Error("cannot move " + companion.string() + " aside: " + error.message());
      return std::nullopt;
    }
  }
  SyncFolder(file.parent_path());
  return target;
}

struct CheckpointResult {
  int code = SQLITE_OK;
  std::string error;
  int walPages = 0;
  int copiedPages = 0;
};

CheckpointResult Checkpoint(sqlite3* connection, int mode) {
  CheckpointResult result;
  result.code = sqlite3_wal_checkpoint_v2(connection, nullptr, mode, &result.walPages, &result.copiedPages);
  if (result.code != SQLITE_OK) result.error = sqlite3_errmsg(connection);
  return result;
}

// Checkpoints on its own thread and connection: a checkpoint syncs the disk
// and can take milliseconds, which the flushing thread must never wait for.
// Never logs (the log is not thread-safe); errors are handed back instead.
class Checkpointer {
 public:
  static std::unique_ptr<Checkpointer> Start(const fs::path& file, std::string& problem) {
    int code = SQLITE_OK;
    Connection connection = OpenConnection(file, SQLITE_OPEN_READWRITE, code);
    // A first read attaches the connection to the WAL.
    if (code == SQLITE_OK)
      code = sqlite3_exec(connection.get(), "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) {
      problem = FailureOf(connection.get(), code).message;
      return nullptr;
    }
    // Only a Sync() checkpoint waits, and the writer is idle then.
    sqlite3_busy_timeout(connection.get(), 1000);
    auto checkpointer = std::unique_ptr<Checkpointer>(new Checkpointer(std::move(connection)));
    checkpointer->thread = std::thread([raw = checkpointer.get()] { raw->Run(); });
    return checkpointer;
  }

  ~Checkpointer() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    wake.notify_all();
    finishedOne.notify_all();
    thread.join();
  }

  // Called on the writer's thread after every commit.
  void OnCommit(int walPages) {
    latestWalPages.store(walPages, std::memory_order_relaxed);
    commits.fetch_add(1, std::memory_order_relaxed);
    if (walPages < kCheckpointPages) return;
    std::lock_guard lock(mutex);
    if (requested != finished) return;
    ++requested;
    wake.notify_one();
  }

  // Runs a full checkpoint that starts after this call and empties the WAL;
  // the writer must be idle meanwhile.
  bool TruncateAndWait() {
    std::unique_lock lock(mutex);
    const std::uint64_t ticket = ++requested;
    truncate = true;
    wake.notify_one();
    return finishedOne.wait_for(lock, kSyncTimeout, [&] { return stopping || finished >= ticket; });
  }

  std::string TakeError() {
    std::lock_guard lock(mutex);
    return std::exchange(error, {});
  }

 private:
  explicit Checkpointer(Connection connection) : connection(std::move(connection)) {}

  void Run() {
    std::unique_lock lock(mutex);
    while (true) {
      wake.wait(lock, [&] { return stopping || requested > finished; });
      if (stopping) return;
      const std::uint64_t target = requested;
      // PASSIVE never blocks the writer.
      const int mode = std::exchange(truncate, false) ? SQLITE_CHECKPOINT_TRUNCATE : SQLITE_CHECKPOINT_PASSIVE;
      const std::uint64_t commitsBefore = commits.load(std::memory_order_relaxed);
      lock.unlock();
      CheckpointResult result = CheckpointPatiently(mode);
      lock.lock();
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
  CheckpointResult CheckpointPatiently(int mode) {
    constexpr int kAttempts = 20;
    CheckpointResult result;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      result = Checkpoint(connection.get(), mode);
      if (result.code != SQLITE_BUSY) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return result;
  }

  Connection connection;
  std::atomic<int> latestWalPages{0};
  std::atomic<std::uint64_t> commits{0};
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable finishedOne;
  std::uint64_t requested = 0;
  std::uint64_t finished = 0;
  bool truncate = false;
  bool stopping = false;
  std::string error;
  std::thread thread;
};

int OnWalCommit(void* checkpointer, sqlite3*, const char*, int walPages) {
  static_cast<Checkpointer*>(checkpointer)->OnCommit(walPages);
  return SQLITE_OK;
}

}  // namespace

class PreferenceStore::Database {
 public:
  enum class Outcome { Ready, Damaged, Unusable };

  struct Connected {
    Outcome outcome = Outcome::Unusable;
    std::unique_ptr<Database> database;
    Rows rows;
    std::string problem;
  };

  static Connected Connect(const fs::path& file) {
    Connected result;
    auto database = std::unique_ptr<Database>(new Database(file));
    if (auto failure = database->Setup(result.rows)) {
      result.outcome = IsDamage(failure->code) ? Outcome::Damaged : Outcome::Unusable;
      result.problem = failure->message;
      result.rows.clear();
      return result;
    }
    database->StartCheckpointer();
    result.outcome = Outcome::Ready;
    result.database = std::move(database);
    return result;
  }

  ~Database() {
    // Before the connection goes: the hook points at the checkpointer.
    if (connection != nullptr) sqlite3_wal_hook(connection.get(), nullptr, nullptr);
    checkpointer.reset();
  }

  bool Write(bool clearAll, const std::set<std::string>& keys, const Rows& values) {
    ReportBackgroundError();
    bool ok = Run(begin.get()) && (!clearAll || Run(eraseAll.get()));
    for (auto key = keys.begin(); ok && key != keys.end(); ++key) {
      const auto found = values.find(*key);
      ok = found == values.end() ? Erase(*key) : Upsert(*key, found->second);
    }
    if (ok && Run(commit.get())) {
      if (failing) Log::Info("preferences are saved to " + file.string() + " again");
      failing = false;
      return true;
    }
    const std::string message = lastError;
    Run(rollback.get());
    // Retried on every flush; one line per failure streak is enough.
    if (!failing) Log::Error("cannot save preferences to " + file.string() + ": " + message);
    failing = true;
    return false;
  }

  void Sync() {
    if (checkpointer == nullptr) {
      const std::string failure = Checkpoint(connection.get(), SQLITE_CHECKPOINT_TRUNCATE).error;
      if (!failure.empty()) Log::Warning("cannot checkpoint " + file.string() + ": " + failure);
      return;
    }
    if (!checkpointer->TruncateAndWait()) Log::Warning("checkpoint of " + file.string() + " is taking long");
    ReportBackgroundError();
  }

  void Close() {
    sqlite3_wal_hook(connection.get(), nullptr, nullptr);
    checkpointer.reset();
    const std::string failure = Checkpoint(connection.get(), SQLITE_CHECKPOINT_TRUNCATE).error;
    if (!failure.empty()) Log::Warning("cannot checkpoint " + file.string() + " on close: " + failure);
    // Lets SQLite remove the WAL once nothing is left in it.
    sqlite3_db_config(connection.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  }

 private:
  explicit Database(fs::path file) : file(std::move(file)) {}

  std::optional<Failure> Setup(Rows& rows) {
    int code = SQLITE_OK;
    connection = OpenConnection(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, code);
    if (code != SQLITE_OK) return FailureOf(connection.get(), code);
    if (sqlite3_db_readonly(connection.get(), "main") == 1) return Failure{SQLITE_READONLY, "the file is read-only"};
    // Waiting is fine while opening, never while flushing.
    sqlite3_busy_timeout(connection.get(), 1000);
    if (auto failure = CheckIntegrity()) return failure;
    // Only takes effect on a new file.
    const std::string pageSize = "PRAGMA page_size=" + std::to_string(kPageSize);
    if (auto failure = Execute(pageSize.c_str())) return failure;
    if (auto failure = UseWal()) return failure;
    if (auto failure =
            Execute("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)")) {
      return failure;
    }
    if (auto failure = PrepareStatements()) return failure;
    int unknown = 0;
    code = ReadRows(connection.get(), "SELECT key, type, value FROM prefs", rows, unknown);
    if (code != SQLITE_DONE) return FailureOf(connection.get(), code);
    // Likely written by a newer game; left on disk untouched.
    if (unknown > 0) {
      Log::Warning("preference store " + file.string() + " has " + std::to_string(unknown) +
                   " values of an unknown type; ignoring them");
    }
    sqlite3_busy_handler(connection.get(), WaitForWriteLock, this);
    return std::nullopt;
  }

  // Yields rather than sleeps: SQLite's own timeout sleeps a millisecond or more.
  static int WaitForWriteLock(void* context, int attempt) {
    auto* database = static_cast<Database*>(context);
    const auto now = std::chrono::steady_clock::now();
    if (attempt == 0) database->busySince = now;
    if (now - database->busySince > kWriteLockPatience) return 0;
    std::this_thread::yield();
    return 1;
  }

  std::optional<Failure> CheckIntegrity() {
    int code = SQLITE_OK;
    Statement check = Prepare(connection.get(), "PRAGMA integrity_check", code);
    if (code == SQLITE_OK) code = sqlite3_step(check.get());
    if (code != SQLITE_ROW) return FailureOf(connection.get(), code);
    const std::string verdict = ColumnText(check.get(), 0);
    if (verdict != "ok") return Failure{SQLITE_CORRUPT, verdict};
    return std::nullopt;
  }

  std::optional<Failure> UseWal() {
    int code = SQLITE_OK;
    Statement mode = Prepare(connection.get(), "PRAGMA journal_mode=WAL", code);
    if (code == SQLITE_OK) code = sqlite3_step(mode.get());
    if (code != SQLITE_ROW) return FailureOf(connection.get(), code);
    // Still durable, only slower flushes: not worth losing persistence over.
    if (ColumnText(mode.get(), 0) != "wal") Log::Warning("preference store " + file.string() + " cannot use WAL mode");
    // NORMAL in WAL survives a killed process; power loss is covered by Sync().
    if (auto failure = Execute("PRAGMA synchronous=NORMAL")) return failure;
    sqlite3_wal_autocheckpoint(connection.get(), 0);
    return std::nullopt;
  }

  std::optional<Failure> PrepareStatements() {
    const std::pair<Statement*, const char*> statements[] = {
        {&begin, "BEGIN IMMEDIATE"},
        {&commit, "COMMIT"},
        {&rollback, "ROLLBACK"},
        {&upsert,
         "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
         "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {&erase, "DELETE FROM prefs WHERE key = ?1"},
        {&eraseAll, "DELETE FROM prefs"},
    };
    for (const auto& [statement, sql] : statements) {
      int code = SQLITE_OK;
      *statement = Prepare(connection.get(), sql, code);
      if (code != SQLITE_OK) return FailureOf(connection.get(), code);
    }
    return std::nullopt;
  }

  std::optional<Failure> Execute(const char* sql) {
    const int code = sqlite3_exec(connection.get(), sql, nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return FailureOf(connection.get(), code);
    return std::nullopt;
  }

  void StartCheckpointer() {
    std::string problem;
    checkpointer = Checkpointer::Start(file, problem);
    if (checkpointer == nullptr) {
      Log::Warning("preference store " + file.string() + " checkpoints on the main thread: " + problem);
      sqlite3_wal_autocheckpoint(connection.get(), kFallbackAutoCheckpointPages);
      return;
    }
    sqlite3_wal_hook(connection.get(), OnWalCommit, checkpointer.get());
  }

  void ReportBackgroundError() {
    if (checkpointer == nullptr) return;
    const std::string error = checkpointer->TakeError();
    if (!error.empty()) Log::Warning("background checkpoint of " + file.string() + " failed: " + error);
  }

  bool Run(sqlite3_stmt* statement) {
    const int code = sqlite3_step(statement);
    const bool ok = code == SQLITE_DONE || code == SQLITE_ROW;
    if (!ok) lastError = sqlite3_errmsg(connection.get());
    sqlite3_reset(statement);
    return ok;
  }

  bool BindKey(sqlite3_stmt* statement, const std::string& key) {
    return sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC) == SQLITE_OK;
  }

  bool Erase(const std::string& key) { return BindKey(erase.get(), key) && Run(erase.get()); }

  bool Upsert(const std::string& key, const PrefValue& value) {
    sqlite3_stmt* statement = upsert.get();
    if (!BindKey(statement, key)) return false;
    switch (value.type) {
      case PrefType::Int:
        sqlite3_bind_int(statement, 2, kStoredInt);
        sqlite3_bind_int(statement, 3, value.intValue);
        break;
      case PrefType::Float:
        sqlite3_bind_int(statement, 2, kStoredFloat);
        sqlite3_bind_double(statement, 3, value.floatValue);
        break;
      case PrefType::String:
        sqlite3_bind_int(statement, 2, kStoredString);
        sqlite3_bind_text(statement, 3, value.stringValue.data(), static_cast<int>(value.stringValue.size()),
                          SQLITE_STATIC);
        break;
    }
    return Run(statement);
  }

  fs::path file;
  Connection connection;
  Statement begin, commit, rollback, upsert, erase, eraseAll;
  std::unique_ptr<Checkpointer> checkpointer;
  std::string lastError;
  std::chrono::steady_clock::time_point busySince;
  bool failing = false;
};

PreferenceStore::PreferenceStore() = default;

PreferenceStore::~PreferenceStore() { Close(); }

bool PreferenceStore::Open(const fs::path& file) {
  Close();
  const std::string name = file.string();
  std::error_code error;
  if (fs::is_directory(file, error)) {
    Log::Error("preference store " + name + " is a folder; keeping preferences in memory only");
    return false;
  }
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), error);
  if (error) {
    Log::Error("cannot create the folder for the preference store " + name + ": " + error.message() +
               "; keeping preferences in memory only");
    return false;
  }
  const bool existed = fs::exists(file, error);
  Database::Connected connected = Database::Connect(file);
  if (connected.outcome == Database::Outcome::Damaged) {
    const std::optional<fs::path> damaged = SetAside(file);
    if (!damaged) {
      values = SalvageRows(file);
      Log::Error("preference store " + name + " is damaged (" + connected.problem +
                 "); keeping preferences in memory only");
      return false;
    }
    Rows kept = SalvageRows(*damaged);
    Log::Error("preference store " + name + " is damaged (" + connected.problem + "); moved it to " +
               damaged->string() + " and kept " + std::to_string(kept.size()) + " readable values");
    connected = Database::Connect(file);
    connected.rows = std::move(kept);
    for (const auto& [key, value] : connected.rows) dirtyKeys.insert(key);
  }
  values = std::move(connected.rows);
  if (connected.outcome != Database::Outcome::Ready) {
    // Whatever still reads beats defaults for this session.
    if (values.empty() && existed) values = ReadableRows(file);
    Log::Error("cannot use the preference store " + name + " (" + connected.problem +
               "); keeping preferences in memory only");
    return false;
  }
  database = std::move(connected.database);
  if (!existed) SyncFolder(file.parent_path());
  Save();
  Log::Info("preferences opened from " + name + " (" + std::to_string(values.size()) + " values)");
  return true;
}

void PreferenceStore::Close() {
  if (database != nullptr) {
    // An orderly close commits what an open batch still holds.
    const int held = std::exchange(batchDepth, 0);
    Save();
    batchDepth = held;
    database->Close();
  }
  Abandon();
}

void PreferenceStore::Abandon() {
  database.reset();
  values.clear();
  dirtyKeys.clear();
  clearAll = false;
}

int PreferenceStore::GetInt(const std::string& key, int defaultValue) const {
  const auto found = values.find(key);
  if (found == values.end() || found->second.type != PrefType::Int) return defaultValue;
  return found->second.intValue;
}

float PreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
  const auto found = values.find(key);
  if (found == values.end() || found->second.type != PrefType::Float) return defaultValue;
  return found->second.floatValue;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) const {
  const auto found = values.find(key);
  if (found == values.end() || found->second.type != PrefType::String) return defaultValue;
  return found->second.stringValue;
}

std::optional<PrefValue> PreferenceStore::Get(const std::string& key) const {
  const auto found = values.find(key);
  if (found == values.end()) return std::nullopt;
  return found->second;
}

std::map<std::string, PrefValue> PreferenceStore::All() const { return values; }

bool PreferenceStore::HasKey(const std::string& key) const { return values.count(key) != 0; }

void PreferenceStore::SetInt(const std::string& key, int value) { Set(key, PrefValue{PrefType::Int, value, 0, {}}); }

void PreferenceStore::SetFloat(const std::string& key, float value) {
  Set(key, PrefValue{PrefType::Float, 0, value, {}});
}

void PreferenceStore::SetString(const std::string& key, const std::string& value) {
  Set(key, PrefValue{PrefType::String, 0, 0, value});
}

void PreferenceStore::Set(const std::string& key, PrefValue value) {
  values[key] = std::move(value);
  dirtyKeys.insert(key);
}

void PreferenceStore::DeleteKey(const std::string& key) {
  if (values.erase(key) != 0) dirtyKeys.insert(key);
}

void PreferenceStore::DeleteAll() {
  values.clear();
  dirtyKeys.clear();
  clearAll = true;
}

void PreferenceStore::Save() {
  if (batchDepth > 0) {
    saveHeld = true;
    return;
  }
  if (database == nullptr || (!clearAll && dirtyKeys.empty())) return;
  // On failure everything stays pending for the next flush.
  if (!database->Write(clearAll, dirtyKeys, values)) return;
  clearAll = false;
  dirtyKeys.clear();
}

void PreferenceStore::Sync() {
  if (database == nullptr) return;
  Save();
  database->Sync();
}

PreferenceStore::Batch::Batch(PreferenceStore& store) : store(store) { ++store.batchDepth; }

PreferenceStore::Batch::~Batch() {
  if (--store.batchDepth > 0 || !store.saveHeld) return;
  store.saveHeld = false;
  store.Save();
}

bool PreferenceStore::IsPersistent() const { return database != nullptr; }

}  // namespace Platform
