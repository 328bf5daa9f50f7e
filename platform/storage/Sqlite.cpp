/*
 * Wraps the SQLite C calls so that handles close with their owners and errors come back as codes
 * or Failure values. Open makes a connection, Prepare and Execute take SQL to it, and ColumnText
 * copies a result out. A Deadline on the connection stops statements that run too long, and
 * IsDamage counts such a stop as damage.
 */
#include "platform/storage/Sqlite.h"

#include <cctype>

namespace Platform::Sqlite {

bool IsDamage(int code) {
  // Extended codes keep the primary one in the low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
  // 0xff gives 11, SQLITE_CORRUPT.
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_INTERRUPT;
}

Failure FailureOf(sqlite3* connection, int code) {
  return {code, connection != nullptr ? sqlite3_errmsg(connection) : sqlite3_errstr(code)};
}

Connection Open(const std::filesystem::path& file, int flags, int& code) {
  sqlite3* raw = nullptr;
  code = sqlite3_open_v2(file.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  // SQLite can hand back a handle even when opening fails, so it is owned before the code is
  // looked at.
  Connection connection(raw);
  if (raw != nullptr) sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  return connection;
}

Connection OpenMainFileOnly(const std::filesystem::path& file, int& code) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const unsigned char c : file.string()) {
    if (std::isalnum(c) != 0 || c == '/' || c == '.' || c == '-' || c == '_') {
      uri += static_cast<char>(c);
    } else {
      // A raw ? or # would end the path within the URI; a space, 0x20, becomes %20.
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0xf];
    }
  }
  return Open(uri + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, code);
}

Statement Prepare(sqlite3* connection, const char* sql, int& code) {
  sqlite3_stmt* raw = nullptr;
  code = sqlite3_prepare_v3(connection, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  return Statement(raw);
}

std::optional<Failure> Execute(sqlite3* connection, const char* sql) {
  const int code = sqlite3_exec(connection, sql, nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) return FailureOf(connection, code);
  return std::nullopt;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  if (text == nullptr) return {};
  // The length is asked for after the text, since conversion to UTF-8 can change it.
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

// About every thousand virtual machine steps: often enough to stop within
// microseconds of the deadline, rarely enough to cost nothing.
constexpr int kStepsBetweenChecks = 1000;

Deadline::Deadline(sqlite3* connection, std::chrono::steady_clock::duration allowed)
    : connection(connection), end(std::chrono::steady_clock::now() + allowed) {
  sqlite3_progress_handler(connection, kStepsBetweenChecks, &Deadline::Check, this);
}

Deadline::~Deadline() { sqlite3_progress_handler(connection, 0, nullptr, nullptr); }

int Deadline::Check(void* self) {
  auto* deadline = static_cast<Deadline*>(self);
  if (std::chrono::steady_clock::now() >= deadline->end) deadline->passed = true;
  // Nonzero ends the statement with SQLITE_INTERRUPT; passed stays set, so later statements are
  // stopped too.
  return deadline->passed ? 1 : 0;
}

}  // namespace Platform::Sqlite
