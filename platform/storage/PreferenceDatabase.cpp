#include "platform/storage/PreferenceDatabase.h"

#include <fstream>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/diagnostics/Log.h"
#include "platform/storage/StoreSalvage.h"
#include "platform/storage/StoredValue.h"

namespace Platform {

namespace {

namespace fs = std::filesystem;

// Small pages make a one-value commit cheaper: less to copy into the WAL.
constexpr int kPageSize = 1024;
// What SQLite would do on its own if we cannot checkpoint in the background.
constexpr int kFallbackAutoCheckpointPages = 1000;
// A checkpoint holds the write lock for microseconds now and then; the
// checkpointer's restart of the WAL holds it for one disk sync.
constexpr auto kWriteLockPatience = std::chrono::microseconds(500);
constexpr auto kRestartPatience = std::chrono::seconds(2);
// An integrity report can list thousands of problems; the first few say enough.
constexpr std::size_t kLongestVerdict = 300;

int OnWalCommit(void* checkpointer, sqlite3*, const char*, int walPages) {
  static_cast<Checkpointer*>(checkpointer)->OnCommit(walPages);
  return SQLITE_OK;
}

std::uintmax_t SizeOf(const fs::path& file) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(file, error);
  return error ? 0 : size;
}

struct StoreStamp {
  sqlite3_int64 id = 0;
  sqlite3_int64 commits = 0;
};

std::optional<StoreStamp> ReadStamp(sqlite3* connection) {
  int code = SQLITE_OK;
  Sqlite::Statement read = Sqlite::Prepare(connection, "SELECT id, commits FROM store", code);
  if (code != SQLITE_OK || sqlite3_step(read.get()) != SQLITE_ROW) return std::nullopt;
  return StoreStamp{sqlite3_column_int64(read.get(), 0), sqlite3_column_int64(read.get(), 1)};
}

// The stamp of the main file alone, as it was before anything in the WAL.
// Nothing checkpoints while the store is being opened, so the file holds still.
std::optional<StoreStamp> MainFileStamp(const fs::path& file) {
  int code = SQLITE_OK;
  Sqlite::Connection connection = Sqlite::OpenMainFileOnly(file, code);
  if (code != SQLITE_OK) {
    Log::Warning("cannot check the WAL beside " + file.string() + " (" + Sqlite::FailureOf(connection.get(), code).message +
                 "); trusting it");
    return std::nullopt;
  }
  const Sqlite::Deadline deadline(connection.get(), std::chrono::seconds(1));
  return ReadStamp(connection.get());
}

// One line, however long the report.
std::string Flatten(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ';';
  }
  if (text.size() > kLongestVerdict) text = text.substr(0, kLongestVerdict) + "...";
  return text;
}

}  // namespace

PreferenceDatabase::Connected PreferenceDatabase::Connect(const fs::path& file) {
  Connected result;
  auto database = std::unique_ptr<PreferenceDatabase>(new PreferenceDatabase(file));
  Outcome outcome = Outcome::Unusable;
  if (auto failure = database->Setup(result.rows, outcome)) {
    result.outcome = outcome;
    result.problem = Flatten(failure->message);
    result.rows.clear();
    return result;
  }
  database->StartCheckpointer();
  result.outcome = Outcome::Ready;
  result.database = std::move(database);
  return result;
}

PreferenceDatabase::PreferenceDatabase(fs::path file) : file(std::move(file)) {}

PreferenceDatabase::~PreferenceDatabase() {
  // Before the connection goes: the hook points at the checkpointer.
  if (connection != nullptr) sqlite3_wal_hook(connection.get(), nullptr, nullptr);
  checkpointer.reset();
}

bool PreferenceDatabase::Write(bool clearAll, const std::set<std::string>& keys, const PrefRows& values) {
  ReportBackgroundError();
  bool ok = Run(begin.get()) && Run(count.get()) && (!clearAll || Run(eraseAll.get()));
  for (auto key = keys.begin(); ok && key != keys.end(); ++key) {
    const auto found = values.find(*key);
    ok = found == values.end() ? Erase(*key) : Upsert(*key, found->second);
  }
  if (ok && Run(commit.get())) return true;
  const std::string message = lastError;
  if (!sqlite3_get_autocommit(connection.get())) Run(rollback.get());
  lastError = message;
  return false;
}

bool PreferenceDatabase::Sync() {
  if (checkpointer == nullptr) {
    const CheckpointResult result = RunCheckpoint(connection.get(), SQLITE_CHECKPOINT_TRUNCATE);
    lastError = result.error;
    return result.code == SQLITE_OK;
  }
  if (checkpointer->WaitFor(checkpointer->RequestDurable())) {
    ReportBackgroundError();
    return true;
  }
  lastError = checkpointer->TakeError();
  return false;
}

void PreferenceDatabase::RequestSync() {
  if (checkpointer == nullptr) {
    // Checkpoints already run on this thread: no worse than they do.
    if (!Sync()) Log::Warning("cannot checkpoint " + file.string() + ": " + lastError);
    return;
  }
  checkpointer->RequestDurable();
}

void PreferenceDatabase::Close() {
  sqlite3_wal_hook(connection.get(), nullptr, nullptr);
  ReportBackgroundError();
  checkpointer.reset();
  const std::string failure = RunCheckpoint(connection.get(), SQLITE_CHECKPOINT_TRUNCATE).error;
  if (!failure.empty()) Log::Warning("cannot checkpoint " + file.string() + " on close: " + failure);
  // Lets SQLite remove the WAL once nothing is left in it.
  sqlite3_db_config(connection.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

std::optional<Sqlite::Failure> PreferenceDatabase::Setup(PrefRows& rows, Outcome& outcome) {
  outcome = Outcome::Damaged;
  if (auto failure = CheckHeader()) return failure;
  const bool walPending = SizeOf(StoreSalvage::WithSuffix(file, "-wal")) > 0;
  std::error_code error;
  // Nothing on disk yet: nothing to check, and the tables go in as one commit.
  const bool fresh = !walPending && !fs::exists(file, error) && !error;
  int code = SQLITE_OK;
  connection = Sqlite::Open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, code);
  if (code != SQLITE_OK) {
    if (!Sqlite::IsDamage(code)) outcome = Outcome::Unusable;
    return Sqlite::FailureOf(connection.get(), code);
  }
  if (sqlite3_db_readonly(connection.get(), "main") == 1) return Sqlite::Failure{SQLITE_READONLY, "the file is read-only"};
  // Waiting is fine while opening, never while flushing.
  sqlite3_busy_timeout(connection.get(), 1000);
  const Sqlite::Deadline deadline(connection.get(), kCheckTime);
  if (walPending) {
    std::string problem;
    if (!WalBelongs(problem)) {
      outcome = Outcome::ForeignWal;
      return Sqlite::Failure{SQLITE_CORRUPT, problem};
    }
  }
  if (!fresh) {
    if (auto failure = CheckIntegrity()) {
      if (deadline.Passed()) failure->message = "checking it took too long";
      return failure;
    }
    // A header we may read but not write only shows once it has been read.
    if (sqlite3_db_readonly(connection.get(), "main") == 1) {
      return Sqlite::Failure{SQLITE_READONLY, "the file is read-only"};
    }
    if (auto failure = CheckSchema()) return failure;
  }
  outcome = Outcome::Unusable;
  // Only takes effect on a new file.
  const std::string pageSize = "PRAGMA page_size=" + std::to_string(kPageSize);
  if (auto failure = Sqlite::Execute(connection.get(), pageSize.c_str())) return failure;
  if (auto failure = UseWal()) return failure;
  if (auto failure = CreateTables(fresh)) return failure;
  if (auto failure = PrepareStatements()) return failure;
  int unknown = 0;
  Sqlite::Statement read = Sqlite::Prepare(connection.get(), "SELECT key, type, value FROM prefs", code);
  if (code != SQLITE_OK) return Sqlite::FailureOf(connection.get(), code);
  while ((code = sqlite3_step(read.get())) == SQLITE_ROW) {
    if (auto row = StoredValue::Read(read.get(), StoredValue::Source::Sound)) {
      rows.emplace(std::move(*row));
    } else {
      ++unknown;
    }
  }
  read.reset();
  if (code != SQLITE_DONE) {
    if (Sqlite::IsDamage(code)) outcome = Outcome::Damaged;
    return Sqlite::FailureOf(connection.get(), code);
  }
  // Likely written by a newer game; left on disk untouched.
  if (unknown > 0) {
    Log::Warning("preference store " + file.string() + " has " + std::to_string(unknown) +
                 " values of an unknown type; ignoring them");
  }
  // Proves now, not at the first flush, that the file takes writes (a fresh
  // file has just proved it).
  if (auto failure = fresh ? std::nullopt : Stamp()) {
    if ((failure->code & 0xff) == SQLITE_READONLY) outcome = Outcome::Damaged;
    return failure;
  }
  sqlite3_busy_handler(connection.get(), WaitForWriteLock, this);
  return std::nullopt;
}

// Yields rather than sleeps: SQLite's own timeout sleeps a millisecond or more.
int PreferenceDatabase::WaitForWriteLock(void* context, int attempt) {
  auto* database = static_cast<PreferenceDatabase*>(context);
  const auto now = std::chrono::steady_clock::now();
  if (attempt == 0) database->busySince = now;
  const Checkpointer* checkpointer = database->checkpointer.get();
  if (checkpointer != nullptr && checkpointer->IsRestartingWal()) {
    // Our own checkpointer, for about one disk sync: worth a late frame, not a lost save.
    if (now - database->busySince > kRestartPatience) return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
    return 1;
  }
  if (now - database->busySince > kWriteLockPatience) return 0;
  std::this_thread::yield();
  return 1;
}

// What SQLite would take in silence: an empty file as a new store, and a file
// of a newer format version as one to read but never write.
std::optional<Sqlite::Failure> PreferenceDatabase::CheckHeader() {
  std::error_code error;
  if (!fs::exists(file, error)) return std::nullopt;
  if (!fs::is_regular_file(file, error)) return Sqlite::Failure{SQLITE_NOTADB, "it is not a file"};
  const std::uintmax_t size = SizeOf(file);
  if (size == 0) return Sqlite::Failure{SQLITE_NOTADB, "the file is empty"};
  std::ifstream stream(file, std::ios::binary);
  char header[100] = {};
  if (!stream.read(header, sizeof header)) return Sqlite::Failure{SQLITE_NOTADB, "the file is too short for a store"};
  if (std::string_view(header, 16) != std::string_view("SQLite format 3\0", 16)) {
    return Sqlite::Failure{SQLITE_NOTADB, "the file is not a database"};
  }
  const int writeVersion = static_cast<unsigned char>(header[18]);
  const int readVersion = static_cast<unsigned char>(header[19]);
  if (writeVersion < 1 || writeVersion > 2 || readVersion < 1 || readVersion > 2) {
    return Sqlite::Failure{SQLITE_NOTADB, "the file has format versions " + std::to_string(writeVersion) + "/" +
                                               std::to_string(readVersion) + ", which this game cannot write"};
  }
  return std::nullopt;
}

std::optional<Sqlite::Failure> PreferenceDatabase::CheckIntegrity() {
  int code = SQLITE_OK;
  Sqlite::Statement check = Sqlite::Prepare(connection.get(), "PRAGMA integrity_check", code);
  if (code == SQLITE_OK) code = sqlite3_step(check.get());
  if (code != SQLITE_ROW) return Sqlite::FailureOf(connection.get(), code);
  const std::string verdict = Sqlite::ColumnText(check.get(), 0);
  if (verdict != "ok") return Sqlite::Failure{SQLITE_CORRUPT, verdict};
  return std::nullopt;
}

// A database of another program is not ours to add tables to.
std::optional<Sqlite::Failure> PreferenceDatabase::CheckSchema() {
  int code = SQLITE_OK;
  Sqlite::Statement objects = Sqlite::Prepare(
      connection.get(),
      "SELECT count(*), count(*) FILTER (WHERE name = 'prefs' AND type = 'table') FROM sqlite_schema "
      "WHERE name NOT IN ('store', 'sqlite_autoindex_prefs_1')",
      code);
  if (code == SQLITE_OK) code = sqlite3_step(objects.get());
  if (code != SQLITE_ROW) return Sqlite::FailureOf(connection.get(), code);
  const int others = sqlite3_column_int(objects.get(), 0);
  const int prefs = sqlite3_column_int(objects.get(), 1);
  objects.reset();
  if (others > 0 && prefs == 0) return Sqlite::Failure{SQLITE_NOTADB, "the file holds another program's tables"};
  if (prefs == 0) return std::nullopt;
  Sqlite::Statement shape = Sqlite::Prepare(connection.get(), "SELECT key, type, value FROM prefs LIMIT 0", code);
  if (code != SQLITE_OK) return Sqlite::Failure{SQLITE_NOTADB, "its prefs table has other columns"};
  shape.reset();
  Sqlite::Statement stamp = Sqlite::Prepare(connection.get(), "SELECT id, commits FROM store LIMIT 0", code);
  if (code != SQLITE_OK) {
    // Only a missing table is for us to add.
    Sqlite::Statement exists =
        Sqlite::Prepare(connection.get(), "SELECT 1 FROM sqlite_schema WHERE name = 'store'", code);
    if (code == SQLITE_OK && sqlite3_step(exists.get()) == SQLITE_ROW) {
      return Sqlite::Failure{SQLITE_NOTADB, "its store table has other columns"};
    }
  }
  return std::nullopt;
}

std::optional<Sqlite::Failure> PreferenceDatabase::UseWal() {
  int code = SQLITE_OK;
  Sqlite::Statement mode = Sqlite::Prepare(connection.get(), "PRAGMA journal_mode=WAL", code);
  if (code == SQLITE_OK) code = sqlite3_step(mode.get());
  if (code != SQLITE_ROW) return Sqlite::FailureOf(connection.get(), code);
  // Still durable, only slower flushes: not worth losing persistence over.
  if (Sqlite::ColumnText(mode.get(), 0) != "wal") {
    Log::Warning("preference store " + file.string() + " cannot use WAL mode");
  }
  // NORMAL in WAL survives a killed process; power loss is covered by Sync().
  if (auto failure = Sqlite::Execute(connection.get(), "PRAGMA synchronous=NORMAL")) return failure;
  sqlite3_wal_autocheckpoint(connection.get(), 0);
  return std::nullopt;
}

// A fresh file gets its stamp in the same commit.
std::optional<Sqlite::Failure> PreferenceDatabase::CreateTables(bool fresh) {
  const std::string sql = std::string("BEGIN IMMEDIATE;"
                                      "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT "
                                      "NULL, value);"
                                      "CREATE TABLE IF NOT EXISTS store(id INTEGER NOT NULL, commits INTEGER NOT NULL);") +
                          (fresh ? "INSERT INTO store VALUES(random(), 1);" : "") + "COMMIT";
  auto failure = Sqlite::Execute(connection.get(), sql.c_str());
  if (failure && !sqlite3_get_autocommit(connection.get())) {
    sqlite3_exec(connection.get(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
  return failure;
}

std::optional<Sqlite::Failure> PreferenceDatabase::PrepareStatements() {
  const std::pair<Sqlite::Statement*, const char*> statements[] = {
      {&begin, "BEGIN IMMEDIATE"},
      {&commit, "COMMIT"},
      {&rollback, "ROLLBACK"},
      {&upsert,
       "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
       "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
      {&erase, "DELETE FROM prefs WHERE key = ?1"},
      {&eraseAll, "DELETE FROM prefs"},
      {&count, "UPDATE store SET commits = commits + 1"},
  };
  for (const auto& [statement, sql] : statements) {
    int code = SQLITE_OK;
    *statement = Sqlite::Prepare(connection.get(), sql, code);
    if (code != SQLITE_OK) return Sqlite::FailureOf(connection.get(), code);
  }
  return std::nullopt;
}

std::optional<Sqlite::Failure> PreferenceDatabase::Stamp() {
  if (!Run(begin.get())) return Sqlite::Failure{lastCode, lastError};
  const char* sql = "INSERT INTO store SELECT random(), 0 WHERE NOT EXISTS (SELECT 1 FROM store)";
  int code = sqlite3_exec(connection.get(), sql, nullptr, nullptr, nullptr);
  if (code == SQLITE_OK && Run(count.get()) && Run(commit.get())) return std::nullopt;
  Sqlite::Failure failure = code != SQLITE_OK ? Sqlite::FailureOf(connection.get(), code)
                                              : Sqlite::Failure{lastCode, lastError};
  if (!sqlite3_get_autocommit(connection.get())) Run(rollback.get());
  return failure;
}

bool PreferenceDatabase::WalBelongs(std::string& problem) {
  const std::optional<StoreStamp> before = MainFileStamp(file);
  // A store from before stamps, or one whose every commit is still in the WAL.
  if (!before) return true;
  const std::optional<StoreStamp> after = ReadStamp(connection.get());
  if (!after || after->id != before->id) {
    problem = "the WAL beside it belongs to another store";
    return false;
  }
  if (after->commits < before->commits) {
    problem = "the WAL beside it is older than the file";
    return false;
  }
  return true;
}

void PreferenceDatabase::StartCheckpointer() {
  std::string problem;
  checkpointer = Checkpointer::Start(file, problem);
  if (checkpointer == nullptr) {
    Log::Warning("preference store " + file.string() + " checkpoints on the main thread: " + problem);
    sqlite3_wal_autocheckpoint(connection.get(), kFallbackAutoCheckpointPages);
    return;
  }
  sqlite3_wal_hook(connection.get(), OnWalCommit, checkpointer.get());
}

void PreferenceDatabase::ReportBackgroundError() {
  if (checkpointer == nullptr) return;
  const std::string error = checkpointer->TakeError();
  if (!error.empty()) Log::Warning("background checkpoint of " + file.string() + " failed: " + error);
}

bool PreferenceDatabase::Run(sqlite3_stmt* statement) {
  const int code = sqlite3_step(statement);
  const bool ok = code == SQLITE_DONE || code == SQLITE_ROW;
  if (!ok) {
    lastError = sqlite3_errmsg(connection.get());
    lastCode = code;
  }
  sqlite3_reset(statement);
  return ok;
}

bool PreferenceDatabase::Erase(const std::string& key) {
  return sqlite3_bind_text(erase.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC) == SQLITE_OK &&
         Run(erase.get());
}

bool PreferenceDatabase::Upsert(const std::string& key, const PrefValue& value) {
  sqlite3_stmt* statement = upsert.get();
  if (sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC) != SQLITE_OK) {
    return false;
  }
  return StoredValue::Bind(statement, value) && Run(statement);
}

}  // namespace Platform
