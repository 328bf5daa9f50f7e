#include "platform/storage/StoreSalvage.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "platform/diagnostics/Log.h"
#include "platform/storage/Sqlite.h"
#include "platform/storage/StoredValue.h"

namespace Platform {

namespace {

namespace fs = std::filesystem;

constexpr const char* kSalvageSuffix = ".salvage";
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// Reads until the first error; returns it (SQLITE_DONE when all rows read).
// Never more rows than the file could hold, whatever its pages claim.
int ReadRows(sqlite3* connection, const char* sql, std::uintmax_t maxRows, PrefRows& rows) {
  int code = SQLITE_OK;
  Sqlite::Statement statement = Sqlite::Prepare(connection, sql, code);
  if (code != SQLITE_OK) return code;
  for (std::uintmax_t step = 0; step < maxRows; ++step) {
    code = sqlite3_step(statement.get());
    if (code != SQLITE_ROW) return code;
    if (auto row = StoredValue::Read(statement.get(), StoredValue::Source::Damaged)) rows.emplace(std::move(*row));
  }
  return SQLITE_CORRUPT;
}

void ReadRowsByKey(sqlite3* connection, std::uintmax_t maxRows, PrefRows& rows) {
  int code = SQLITE_OK;
  Sqlite::Statement keys =
      Sqlite::Prepare(connection, "SELECT key FROM prefs INDEXED BY sqlite_autoindex_prefs_1", code);
  Sqlite::Statement lookup = Sqlite::Prepare(connection, "SELECT key, type, value FROM prefs WHERE key = ?1", code);
  if (keys == nullptr || lookup == nullptr) return;
  // A damaged index can name the same pages again and again.
  for (std::uintmax_t step = 0; step < maxRows && sqlite3_step(keys.get()) == SQLITE_ROW; ++step) {
    const std::string key = Sqlite::ColumnText(keys.get(), 0);
    if (rows.count(key) != 0) continue;
    sqlite3_bind_text(lookup.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_step(lookup.get()) == SQLITE_ROW) {
      if (auto row = StoredValue::Read(lookup.get(), StoredValue::Source::Damaged)) rows.emplace(std::move(*row));
    }
    sqlite3_reset(lookup.get());
  }
}

std::uintmax_t Size(const fs::path& file) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(file, error);
  return error ? 0 : size;
}

// A row takes a few bytes at least, in the table and in the key index.
std::uintmax_t MaxRows(const fs::path& file) {
  return (Size(file) + Size(StoreSalvage::WithSuffix(file, "-wal"))) / 4 + 16;
}

// A damaged page ends a scan, so come at the rows from both ends and through
// the key index; whatever decodes is kept.
PrefRows ReadableRows(const fs::path& file) {
  PrefRows rows;
  int code = SQLITE_OK;
  Sqlite::Connection connection = Sqlite::Open(file, SQLITE_OPEN_READONLY, code);
  if (code != SQLITE_OK) return rows;
  const Sqlite::Deadline deadline(connection.get(), StoreSalvage::kReadTime);
  // Otherwise a truncated file is refused outright.
  sqlite3_exec(connection.get(), "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
  const std::uintmax_t maxRows = MaxRows(file);
  code = ReadRows(connection.get(), "SELECT key, type, value FROM prefs ORDER BY rowid", maxRows, rows);
  if (code == SQLITE_DONE || deadline.Passed()) return rows;
  ReadRows(connection.get(), "SELECT key, type, value FROM prefs ORDER BY rowid DESC", maxRows, rows);
  if (deadline.Passed()) return rows;
  ReadRowsByKey(connection.get(), maxRows, rows);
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

void RemoveCopy(const fs::path& copy) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    std::error_code error;
    const fs::path file = StoreSalvage::WithSuffix(copy, suffix);
    if (!fs::exists(file, error)) continue;
    fs::remove(file, error);
    if (error) Log::Warning("cannot remove " + file.string() + ": " + error.message());
  }
}

std::optional<fs::path> FreeDamagedName(const fs::path& file) {
  constexpr int kMaxDamaged = 1000;
  for (int n = 1; n <= kMaxDamaged; ++n) {
    fs::path name = StoreSalvage::WithSuffix(file, ".damaged-" + std::to_string(n));
    bool taken = false;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
      std::error_code error;
      const fs::file_status status = fs::symlink_status(StoreSalvage::WithSuffix(name, suffix), error);
      if (fs::exists(status) || (error && error != std::errc::no_such_file_or_directory)) taken = true;
    }
    if (!taken) return name;
  }
  return std::nullopt;
}

enum class Reading {
  Shared,     // as SQLite reads any store
  OwnIndex,   // the WAL index in memory: a full disk refuses a new -shm
  Immutable,  // no locks, no index: a read-only folder without a -shm
};

// True when every row was read.
bool ReadOnce(const fs::path& file, Reading how, PrefRows& rows) {
  int code = SQLITE_OK;
  Sqlite::Connection connection = how == Reading::Immutable ? Sqlite::OpenMainFileOnly(file, code)
                                                             : Sqlite::Open(file, SQLITE_OPEN_READONLY, code);
  if (code != SQLITE_OK) return false;
  const Sqlite::Deadline deadline(connection.get(), StoreSalvage::kReadTime);
  if (how == Reading::OwnIndex) sqlite3_exec(connection.get(), "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
  sqlite3_busy_timeout(connection.get(), 1000);
  return ReadRows(connection.get(), "SELECT key, type, value FROM prefs", MaxRows(file), rows) == SQLITE_DONE;
}

bool ReadFromTempCopy(const fs::path& file, PrefRows& rows) {
  std::error_code error;
  std::string pattern = (fs::temp_directory_path(error) / "glamdash-prefs-XXXXXX").string();
  if (error || mkdtemp(pattern.data()) == nullptr) return false;
  const fs::path folder = pattern;
  const fs::path copy = folder / file.filename();
  bool read = false;
  fs::copy_file(file, copy, error);
  if (!error) fs::copy_file(StoreSalvage::WithSuffix(file, "-wal"), StoreSalvage::WithSuffix(copy, "-wal"), error);
  if (!error) {
    read = ReadOnce(copy, Reading::Shared, rows);
  } else {
    Log::Warning("cannot copy " + file.string() + " to " + folder.string() + " to read it: " + error.message());
  }
  fs::remove_all(folder, error);
  return read;
}

}  // namespace

fs::path StoreSalvage::WithSuffix(const fs::path& file, const std::string& suffix) {
  fs::path result = file;
  result += suffix;
  return result;
}

// Reads from a copy cut to whole pages: a page cut short reads as zeros past
// the cut and would yield half-rows, where a missing page only yields errors.
PrefRows StoreSalvage::ReadWhatIsLeft(const fs::path& file) {
  std::error_code error;
  if (!fs::is_regular_file(file, error)) return {};
  const std::optional<std::uintmax_t> pageSize = PageSize(file);
  if (!pageSize || *pageSize < 512) return {};
  const fs::path copy = WithSuffix(file, kSalvageSuffix);
  RemoveCopy(copy);
  fs::copy_file(file, copy, fs::copy_options::overwrite_existing, error);
  if (!error) fs::resize_file(copy, Size(file) / *pageSize * *pageSize, error);
  const fs::path wal = WithSuffix(file, "-wal");
  if (!error && fs::exists(wal, error)) {
    fs::copy_file(wal, WithSuffix(copy, "-wal"), fs::copy_options::overwrite_existing, error);
  }
  PrefRows rows;
  if (error) {
    Log::Warning("cannot copy " + file.string() + " to read what is left of it (" + error.message() +
                 "); reading it in place");
    RemoveCopy(copy);
    return ReadInPlace(file);
  }
  rows = ReadableRows(copy);
  RemoveCopy(copy);
  return rows;
}

PrefRows StoreSalvage::ReadInPlace(const fs::path& file) {
  std::error_code error;
  if (!fs::is_regular_file(file, error)) return {};
  PrefRows rows;
  const bool walPending = Size(WithSuffix(file, "-wal")) > 0;
  for (const Reading how : {Reading::Shared, Reading::OwnIndex, Reading::Immutable}) {
    // Immutable reading skips the WAL, so it only serves a store without one.
    if (how == Reading::Immutable && walPending) continue;
    PrefRows read;
    if (ReadOnce(file, how, read)) return read;
    if (read.size() > rows.size()) rows = std::move(read);
  }
  if (!walPending) return rows;
  // A read-only folder with a WAL but no index beside it: SQLite reads such a
  // store only from a copy where it may make the index.
  PrefRows read;
  if (ReadFromTempCopy(file, read)) return read;
  if (read.size() > rows.size()) rows = std::move(read);
  return rows;
}

std::optional<fs::path> StoreSalvage::SetAside(const fs::path& file, std::string& problem) {
  const std::optional<fs::path> target = FreeDamagedName(file);
  if (!target) {
    problem = "no free name to move it aside";
    return std::nullopt;
  }
  std::error_code error;
  fs::rename(file, *target, error);
  if (error) {
    problem = "cannot move it aside: " + error.message();
    return std::nullopt;
  }
  for (const char* suffix : kCompanions) {
    const fs::path companion = WithSuffix(file, suffix);
    if (!fs::exists(companion, error)) continue;
    fs::rename(companion, WithSuffix(*target, suffix), error);
    // A stale WAL next to a fresh store would be replayed into it.
    if (error) {
      problem = "cannot move " + companion.string() + " aside: " + error.message();
      // Back together, so the next start finds the store as it was.
      fs::rename(*target, file, error);
      return std::nullopt;
    }
  }
  SyncFolder(file.parent_path());
  return target;
}

std::optional<fs::path> StoreSalvage::SetAsideWal(const fs::path& file, std::string& problem) {
  const std::optional<fs::path> target = FreeDamagedName(file);
  if (!target) {
    problem = "no free name to move it aside";
    return std::nullopt;
  }
  std::error_code error;
  const fs::path wal = WithSuffix(file, "-wal");
  fs::rename(wal, WithSuffix(*target, "-wal"), error);
  if (error) {
    problem = "cannot move " + wal.string() + " aside: " + error.message();
    return std::nullopt;
  }
  // The index of the WAL that went; SQLite rebuilds it.
  fs::remove(WithSuffix(file, "-shm"), error);
  SyncFolder(file.parent_path());
  return WithSuffix(*target, "-wal");
}

void StoreSalvage::RemoveLeftovers(const fs::path& file) {
  RemoveCopy(WithSuffix(file, kSalvageSuffix));
  // Earlier versions checked the WAL on a copy of this name.
  RemoveCopy(WithSuffix(file, ".walcheck"));
}

void StoreSalvage::SyncFolder(const fs::path& folder) {
  const fs::path target = folder.empty() ? fs::path(".") : folder;
  const int descriptor = open(target.c_str(), O_RDONLY | O_DIRECTORY);
  if (descriptor < 0 || fsync(descriptor) != 0) {
    Log::Warning("cannot sync the folder " + target.string());
  }
  if (descriptor >= 0) close(descriptor);
}

}  // namespace Platform
