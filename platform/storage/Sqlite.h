#pragma once

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace Platform::Sqlite {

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

// Damage is what setting the file aside can cure; anything else (a full disk,
// an I/O error) would follow a fresh file too.
bool IsDamage(int code);
Failure FailureOf(sqlite3* connection, int code);

// Never checkpoints on close: we checkpoint ourselves, and a damaged file must
// stay exactly as found.
Connection Open(const std::filesystem::path& file, int flags, int& code);
// Read-only, the main file alone: no locks, no WAL, no -shm. Only for a file
// nothing else changes meanwhile.
Connection OpenMainFileOnly(const std::filesystem::path& file, int& code);
Statement Prepare(sqlite3* connection, const char* sql, int& code);
std::optional<Failure> Execute(sqlite3* connection, const char* sql);
std::string ColumnText(sqlite3_stmt* statement, int column);

// Interrupts whatever the connection runs once the time is up, so no file,
// however it is damaged, keeps a statement busy for ever. Removed again when
// it goes.
class Deadline {
 public:
  Deadline(sqlite3* connection, std::chrono::steady_clock::duration allowed);
  ~Deadline();
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;

  bool Passed() const { return passed; }

 private:
  static int Check(void* self);

  sqlite3* connection;
  std::chrono::steady_clock::time_point end;
  bool passed = false;
};

}  // namespace Platform::Sqlite
