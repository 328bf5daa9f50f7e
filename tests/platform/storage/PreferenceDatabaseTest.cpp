/*
 * Checks what opening a store does with files it cannot use: damaged, foreign or unwritable
 * databases, and write-ahead logs that do not belong to the file beside them. The tests prepare
 * such files on disk, open the store, and then look at the values, the log and the name the
 * rejected file was moved to. A last test makes sure that the log of a killed session is still
 * replayed.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>

#include "platform/storage/StoreTestSupport.h"

namespace Platform::StoreTest {
namespace {

using PreferenceDatabaseTest = StoreTest;

// Goes through plain SQLite rather than PreferenceStore, so the file gets a schema the store would
// not create itself.
void Exec(const fs::path& file, const char* sql) {
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
  sqlite3_close(raw);
}

// Files SQLite itself would open without a word, each of which used to cost
// the player every save from then on or all of them at once.
TEST_F(PreferenceDatabaseTest, UnwritableEmptyOrForeignStoresAreSetAsideAndReplaced) {
  struct Case {
    const char* name;
    std::function<Rows(const fs::path&)> make;
    // Whether the old rows can still be read and must turn up in the replacement.
    bool keepsValues;
  };
  const Case cases[] = {
      {"newer write version",
       [](const fs::path& file) {
         Rows rows = MakeStore(file, false, 40);
         // Byte 18 of an SQLite header is the write version, where 1 and 2 are known. With 3 there
         // and the read version untouched, SQLite still reads the file but refuses to write it, so
         // the values can be rescued.
         WriteBytes(file, std::string(1, '\x03'), 18);
         return rows;
       },
       true},
      {"empty file",
       [](const fs::path& file) {
         // SQLite takes a file of zero bytes for a valid new database.
         std::ofstream(file).close();
         return Rows{};
       },
       false},
      {"another program's database",
       [](const fs::path& file) {
         Exec(file, "CREATE TABLE songs(title TEXT); INSERT INTO songs VALUES('a');");
         return Rows{};
       },
       false},
      {"prefs table of another shape",
       [](const fs::path& file) {
         Exec(file, "CREATE TABLE prefs(name TEXT, amount REAL);");
         return Rows{};
       },
       false},
      {"a folder",
       [](const fs::path& file) {
         fs::create_directories(file / "inside");
         return Rows{};
       },
       false},
  };
  Log::SetEchoToStderr(false);
  for (const Case& storeCase : cases) {
    SCOPED_TRACE(storeCase.name);
    // A folder per case, so each one expects the suffix .damaged-1.
    file = folder / storeCase.name / "prefs.db";
    fs::create_directories(file.parent_path());
    const Rows original = storeCase.make(file);
    // Drops what the preparation logged, so that the check below sees only the lines from Open.
    Log::TakeLines();

    ASSERT_TRUE(store.Open(file));
    EXPECT_TRUE(Log::Contains(file.string() + ".damaged-1")) << "the log says where it went";
    EXPECT_TRUE(fs::exists(file.string() + ".damaged-1"));
    EXPECT_EQ(store.All().size(), storeCase.keepsValues ? original.size() : 0u);
    ExpectHolds(store, storeCase.keepsValues ? original : Rows{});
    store.SetInt("new", 1);
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(store.CannotSave());
    // The replacement must itself be a sound store: it opens again with its value, and no second
    // file is set aside.
    KillAndReopen();
    EXPECT_EQ(store.GetInt("new"), 1);
    EXPECT_FALSE(fs::exists(file.string() + ".damaged-2"));
    store.Close();
  }
}

TEST_F(PreferenceDatabaseTest, IntegrityReportIsOneLogLine) {
  fs::create_directories(file.parent_path());
  MakeStore(file, false);
  // Zeroes in the middle of every other page: many problems at once.
  for (std::uintmax_t page = 2; page * 1024 < fs::file_size(file); page += 2) {
    // Page 2 is zeroed from 2 * 1024 + 8 = 2056, page 4 from 4104. Starting at 2 spares the header
    // at the front of the file, without which it would not be taken for a database at all.
    WriteBytes(file, std::string(64, '\0'), static_cast<std::streamoff>(page * 1024 + 8));
  }
  Log::SetEchoToStderr(false);
  Log::TakeLines();
  ASSERT_TRUE(store.Open(file));
  for (const LogLine& line : Log::TakeLines()) {
    EXPECT_EQ(line.text.find('\n'), std::string::npos) << line.text;
    EXPECT_LT(line.text.size(), 1000u);
  }
}

// A WAL is replayed into whatever file it finds; one that is not this
// store's, or that is older than its file, would replace or erase values.
TEST_F(PreferenceDatabaseTest, WalOfAnotherStoreOrOlderThanTheFileIsSetAsideUnread) {
  fs::create_directories(file.parent_path());
  const fs::path other = folder / "other" / "prefs.db";
  fs::create_directories(other.parent_path());
  const std::string wal = file.string() + "-wal";
  Log::SetEchoToStderr(false);

  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* logged;
  };
  const Case cases[] = {
      {"another store's",
       [&] {
         PreferenceStore theirs;
         theirs.Open(other);
         theirs.SetInt("coins", 999);
         theirs.SetInt("theirs", 1);
         theirs.Save();
         // Copied while the other store is open, since SQLite normally removes the WAL when the
         // last connection closes.
         fs::copy_file(other.string() + "-wal", wal, fs::copy_options::overwrite_existing);
         theirs.Abandon();
       },
       "belongs to another store"},
      {"older than the file",
       [&] {
         PreferenceStore mine;
         mine.Open(file);
         mine.SetInt("coins", 5);
         mine.Save();
         // This copy holds coins = 5. Close() then leaves 10 in the main file, so replaying the
         // copy put back afterwards would bring the old 5 back.
         const std::string stale = ReadBytes(wal);
         mine.SetInt("coins", 10);
         mine.Close();
         WriteBytes(wal, stale);
       },
       "older than the file"},
  };
  for (const Case& walCase : cases) {
    SCOPED_TRACE(walCase.name);
    fs::remove_all(file.parent_path());
    fs::remove_all(other.parent_path());
    fs::create_directories(file.parent_path());
    fs::create_directories(other.parent_path());
    // Both cases start from a cleanly closed store with coins = 10, the value that must survive
    // whichever WAL is put beside it.
    ASSERT_TRUE(store.Open(file));
    store.SetInt("coins", 10);
    store.Close();
    walCase.arrange();
    Log::TakeLines();

    ASSERT_TRUE(store.Open(file));
    EXPECT_TRUE(Log::Contains(walCase.logged));
    EXPECT_EQ(store.GetInt("coins"), 10);
    EXPECT_FALSE(store.HasKey("theirs"));
    EXPECT_TRUE(fs::exists(file.string() + ".damaged-1-wal"));
    store.Close();
  }
}

TEST_F(PreferenceDatabaseTest, WalOfAKilledSessionIsKept) {
  ASSERT_TRUE(store.Open(file));
  store.SetInt("coins", 1);
  // Puts 1 in the main file, so the 2 saved next is only in the WAL and reading it back proves the
  // replay.
  store.Sync();
  store.SetInt("coins", 2);
  store.Save();
  KillAndReopen();
  EXPECT_EQ(store.GetInt("coins"), 2);
  // A WAL that rightly belongs to the file is replayed without a word in the log.
  EXPECT_FALSE(Log::Contains("WAL"));
}

}  // namespace
}  // namespace Platform::StoreTest
