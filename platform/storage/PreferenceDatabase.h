#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "platform/storage/Checkpointer.h"
#include "platform/storage/PrefValue.h"
#include "platform/storage/Sqlite.h"

namespace Platform {

// The SQLite file behind the preference store: opened, checked, written and
// checkpointed here. Every commit also counts itself in a one-row table
// together with the store's random identity, so a WAL found next to the file
// can be told to belong to it or not.
class PreferenceDatabase {
 public:
  // However the file is made, checking it gives up after this long.
  static constexpr std::chrono::seconds kCheckTime{5};

  enum class Outcome {
    Ready,
    Damaged,     // set it aside and start a new one
    ForeignWal,  // the WAL beside it is another store's or older than it
    Unusable,    // the disk or folder refuses; a new file would fare no better
  };

  struct Connected {
    Outcome outcome = Outcome::Unusable;
    std::unique_ptr<PreferenceDatabase> database;
    PrefRows rows;
    std::string problem;
  };

  static Connected Connect(const std::filesystem::path& file);
  ~PreferenceDatabase();
  PreferenceDatabase(const PreferenceDatabase&) = delete;
  PreferenceDatabase& operator=(const PreferenceDatabase&) = delete;

  // One transaction; false (and nothing written) when it failed, with the
  // reason in LastError.
  bool Write(bool clearAll, const std::set<std::string>& keys, const PrefRows& values);
  // Makes every commit so far survive a power loss, and waits for it.
  bool Sync();
  // The same without waiting; a failure is logged at the next write.
  void RequestSync();
  void Close();
  const std::string& LastError() const { return lastError; }

 private:
  explicit PreferenceDatabase(std::filesystem::path file);

  std::optional<Sqlite::Failure> Setup(PrefRows& rows, Outcome& outcome);
  static int WaitForWriteLock(void* context, int attempt);
  std::optional<Sqlite::Failure> CheckHeader();
  std::optional<Sqlite::Failure> CheckIntegrity();
  std::optional<Sqlite::Failure> CheckSchema();
  std::optional<Sqlite::Failure> UseWal();
  std::optional<Sqlite::Failure> CreateTables(bool fresh);
  std::optional<Sqlite::Failure> PrepareStatements();
  std::optional<Sqlite::Failure> Stamp();
  bool WalBelongs(std::string& problem);
  void StartCheckpointer();
  void ReportBackgroundError();
  bool Run(sqlite3_stmt* statement);
  bool Erase(const std::string& key);
  bool Upsert(const std::string& key, const PrefValue& value);

  std::filesystem::path file;
  Sqlite::Connection connection;
  Sqlite::Statement begin, commit, rollback, upsert, erase, eraseAll, count;
  std::unique_ptr<Checkpointer> checkpointer;
  std::string lastError;
  int lastCode = SQLITE_OK;
  std::chrono::steady_clock::time_point busySince;
};

}  // namespace Platform
