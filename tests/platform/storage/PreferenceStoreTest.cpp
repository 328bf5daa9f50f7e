/*
 * Drives a key-value store kept in an SQLite file through writes, Save, Sync and a new opening,
 * and checks what the later opening finds. The fixture supplies the store object and its path, and
 * a test opens the store itself when it wants a file behind it. KillAndReopen stands for a process
 * that dies with writes pending, CloseAndReopen for an orderly exit. The later tests damage the
 * file or block its location, then check return values, log lines and the files left beside the
 * store.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <thread>

#include "platform/diagnostics/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/StoreTestSupport.h"

namespace Platform::StoreTest {
namespace {

using PreferenceStoreTest = StoreTest;

TEST_F(PreferenceStoreTest, MissingKeysGiveDefaults) {
  ASSERT_TRUE(store.Open(file));
  EXPECT_EQ(store.GetInt("coins"), 0);
  EXPECT_EQ(store.GetInt("coins", 5), 5);
  EXPECT_EQ(store.GetFloat("volume", 0.5f), 0.5f);
  EXPECT_EQ(store.GetString("name", "guest"), "guest");
  EXPECT_FALSE(store.HasKey("coins"));
  // Get takes no default, so an absent key shows as an empty result.
  EXPECT_FALSE(store.Get("coins"));
  EXPECT_TRUE(store.All().empty());
}

TEST_F(PreferenceStoreTest, FlushedValuesSurviveAKillExactly) {
  // Each value is one that a careless round trip would change: text formatting loses bits of 0.1f,
  // a C string stops at the embedded zero byte, and a quoted key breaks SQL built by joining
  // strings. Negative zero and NaN also defeat ==, which is why the comparison goes through Same.
  const Rows rows = {
      {"int.max", IntValue(std::numeric_limits<int>::max())},
      {"int.min", IntValue(std::numeric_limits<int>::min())},
      {"float.tenth", FloatValue(0.1f)},
      {"float.negativeZero", FloatValue(-0.0f)},
      {"float.infinity", FloatValue(-std::numeric_limits<float>::infinity())},
      {"float.smallest", FloatValue(std::numeric_limits<float>::denorm_min())},
      {"float.largest", FloatValue(std::numeric_limits<float>::max())},
      {"float.nan", FloatValue(std::numeric_limits<float>::quiet_NaN())},
      {"string.empty", StringValue("")},
      {"string.nul", StringValue(std::string("a\0b", 3))},
      {"string.utf8", StringValue("Glänzend ✨")},
      {"string.long", StringValue(std::string(100000, 'x'))},
      {"", StringValue("empty key")},
      {"it's \"quoted\"", IntValue(7)},
  };
  ASSERT_TRUE(store.Open(file));
  for (const auto& [key, value] : rows) Put(store, key, value);
  // Checked once before the flush, so that a value mangled in memory is told apart from one
  // mangled on disk.
  ExpectHolds(store, rows);
  store.Save();
  KillAndReopen();
  ExpectHolds(store, rows);
  // ExpectHolds looks up the listed keys only; the size catches rows that should not be there.
  EXPECT_EQ(store.All().size(), rows.size());
}

TEST_F(PreferenceStoreTest, ReadingAnotherTypeGivesTheDefaultQuietly) {
  ASSERT_TRUE(store.Open(file));
  store.SetInt("int", 3);
  store.SetFloat("float", 2.5f);
  store.SetString("string", "text");
  // Takes away whatever was logged up to here, so the check for silence below covers the
  // mismatched reads alone.
  Log::TakeLines();
  EXPECT_EQ(store.GetInt("float", -1), -1);
  EXPECT_EQ(store.GetInt("string", -1), -1);
  // Numbers are not converted either: the stored int 3 reads as -1 here, not as 3.0f.
  EXPECT_EQ(store.GetFloat("int", -1), -1);
  EXPECT_EQ(store.GetFloat("string", -1), -1);
  EXPECT_EQ(store.GetString("int", "none"), "none");
  EXPECT_EQ(store.GetString("float", "none"), "none");
  EXPECT_TRUE(store.HasKey("float"));
  EXPECT_TRUE(Log::PeekLines().empty());

  // Writing another type replaces the value and its type, on disk too.
  store.SetFloat("int", 1.5f);
  store.Save();
  KillAndReopen();
  EXPECT_EQ(store.GetFloat("int"), 1.5f);
  EXPECT_EQ(store.GetInt("int", -1), -1);
}

TEST_F(PreferenceStoreTest, DeletionsReachTheDisk) {
  ASSERT_TRUE(store.Open(file));
  store.SetInt("a", 1);
  store.SetInt("b", 2);
  store.SetInt("c", 3);
  store.Save();

  store.DeleteKey("a");
  store.DeleteKey("missing");
  // Deleting and setting the same key within one flush must keep their order. If the deletion were
  // applied last, b would be gone instead of holding 20.
  store.DeleteKey("b");
  store.SetInt("b", 20);
  EXPECT_FALSE(store.HasKey("a"));
  store.Save();
  KillAndReopen();
  EXPECT_FALSE(store.HasKey("a"));
  EXPECT_EQ(store.GetInt("b"), 20);
  EXPECT_EQ(store.GetInt("c"), 3);

  // Keys set after DeleteAll but before the flush must not be wiped with it.
  store.DeleteAll();
  store.SetInt("d", 4);
  // The wipe shows in memory at once, before any Save.
  EXPECT_EQ(store.All().size(), 1u);
  store.Save();
  KillAndReopen();
  EXPECT_EQ(store.All().size(), 1u);
  EXPECT_EQ(store.GetInt("d"), 4);
}

TEST_F(PreferenceStoreTest, UnflushedWritesSurviveCloseButNotAKill) {
  ASSERT_TRUE(store.Open(file));
  store.SetInt("coins", 10);
  store.Save();
  store.SetInt("coins", 20);
  store.SetInt("gems", 5);
  // No Save followed the last two sets, so the kill drops them: coins falls back from 20 to the
  // flushed 10, and gems never existed on disk.
  KillAndReopen();
  EXPECT_EQ(store.GetInt("coins"), 10);
  EXPECT_FALSE(store.HasKey("gems"));

  store.SetInt("coins", 30);
  // Close has to write the pending 30 by itself, as there is no Save in between.
  CloseAndReopen();
  EXPECT_EQ(store.GetInt("coins"), 30);
}

TEST_F(PreferenceStoreTest, FlushedValueSurvivesARealKill) {
  // The fixture's store is still closed here, so no SQLite connection is carried across the fork;
  // the child opens its own.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PreferenceStore doomed;
    doomed.Open(file);
    doomed.SetInt("coins", 7);
    doomed.Save();
    doomed.SetInt("gems", 3);
    // SIGKILL cannot be caught, so neither Close nor a destructor runs and gems stays unflushed.
    raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Proves that the child died by the signal. An ordinary exit would make the checks below say
  // nothing about a kill.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  ASSERT_TRUE(store.Open(file));
  EXPECT_EQ(store.GetInt("coins"), 7);
  EXPECT_FALSE(store.HasKey("gems"));
}

// The main file alone, as a power loss could leave it.
int CoinsInMainFile(const fs::path& file, const fs::path& copy) {
  // The WAL is a separate file and is not copied, so the reader sees only what a checkpoint has
  // moved into the main file. Overwriting lets callers take one copy after another under the same
  // name.
  fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
  PreferenceStore reader;
  reader.Open(copy);
  // Callers store positive numbers, so -1 can only mean that the key was not found.
  return reader.GetInt("coins", -1);
}

TEST_F(PreferenceStoreTest, SyncMovesFlushedValuesIntoTheMainFile) {
  ASSERT_TRUE(store.Open(file));
  store.SetInt("coins", 5);
  store.Save();
  EXPECT_EQ(CoinsInMainFile(file, folder / "copy.db"), -1) << "a flush alone should only reach the WAL";
  store.Sync();
  EXPECT_EQ(CoinsInMainFile(file, folder / "copy.db"), 5);
}

TEST_F(PreferenceStoreTest, LongWalIsCheckpointedInTheBackground) {
  ASSERT_TRUE(store.Open(file));
  // Far more pages than the background threshold.
  constexpr int kFlushes = 4000;
  for (int i = 1; i <= kFlushes; ++i) {
    store.SetInt("coins", i);
    store.Save();
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int coins = -1;
  // The checkpoint runs in its own time, so the main file is polled until the deadline. Half of
  // the flushes, 2000 of 4000, is enough, because the newest ones may still sit in the WAL.
  while ((coins = CoinsInMainFile(file, folder / "copy.db")) < kFlushes / 2 &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_GE(coins, kFlushes / 2);
}

TEST_F(PreferenceStoreTest, DamagedStoreIsSetAsideAndWhatReadsIsKept) {
  struct Case {
    const char* name;
    // Makes the broken file and returns the rows it held before the damage, or none if it never
    // was a store.
    std::function<Rows(const fs::path&)> damage;
  };
  const Case cases[] = {
      {"garbage",
       [](const fs::path& file) {
         WriteBytes(file, RandomBytes(8192, 1));
         return Rows{};
       }},
      {"truncated",
       [](const fs::path& file) {
         Rows rows = MakeStore(file, false);
         fs::resize_file(file, fs::file_size(file) / 2);
         return rows;
       }},
      {"bad sector with a pending WAL",
       [](const fs::path& file) {
         Rows rows = MakeStore(file, true);
         constexpr std::uintmax_t kSector = 4096;
         // Rounds the middle down to a sector boundary: for a file of 100000 bytes, 50000 / 4096
         // gives 12, and 12 * 4096 is 49152.
         const std::uintmax_t middle = fs::file_size(file) / 2 / kSector * kSector;
         WriteBytes(file, RandomBytes(kSector, 2), static_cast<std::streamoff>(middle));
         return rows;
       }},
  };
  Log::SetEchoToStderr(false);
  for (const Case& damageCase : cases) {
    SCOPED_TRACE(damageCase.name);
    // The fixture's path is changed as well, because KillAndReopen opens whatever file names.
    file = folder / damageCase.name / "prefs.db";
    fs::create_directories(file.parent_path());
    const Rows original = damageCase.damage(file);
    // Has to be noted before Open, which moves the WAL aside together with the damaged file.
    const bool hadWal = fs::exists(file.string() + "-wal");
    Log::TakeLines();

    ASSERT_TRUE(store.Open(file));
    EXPECT_TRUE(Log::Contains(file.string()) && Log::Contains("damaged"));
    const fs::path damaged = file.string() + ".damaged-1";
    EXPECT_TRUE(fs::exists(damaged));
    if (hadWal) {
      EXPECT_TRUE(fs::exists(damaged.string() + "-wal"));
    }
    const Rows kept = store.All();
    // Garbage must yield nothing, while the other two cases must save at least one row.
    EXPECT_EQ(kept.empty(), original.empty());
    // Rows may be lost, but none may be invented or altered.
    for (const auto& [key, value] : kept) {
      EXPECT_TRUE(original.count(key) != 0 && Same(original.at(key), value)) << "key '" << key << "'";
    }

    store.SetInt("new", 1);
    store.Save();
    Log::TakeLines();
    // The second opening must find a healthy replacement: no new report of damage, and the
    // salvaged rows plus the one just added.
    KillAndReopen();
    EXPECT_FALSE(Log::Contains("damaged"));
    EXPECT_EQ(store.GetInt("new"), 1);
    EXPECT_EQ(store.All().size(), kept.size() + 1);
    store.Close();
  }
}

TEST_F(PreferenceStoreTest, UnusableLocationKeepsWorkingInMemoryAndSaysSo) {
  const fs::path blocker = folder / "blocker";
  fs::create_directories(folder);
  // An ordinary file stands where a folder is needed, so the path cannot be created whatever the
  // user's permissions.
  std::ofstream(blocker).close();
  const fs::path unusable = blocker / "prefs.db";
  Log::SetEchoToStderr(false);
  int told = 0;
  // Registered before Open, because Open itself is expected to report the failure.
  store.SetCannotSaveListener([&] { ++told; });
  EXPECT_FALSE(store.Open(unusable));
  EXPECT_FALSE(store.IsPersistent());
  EXPECT_TRUE(store.CannotSave());
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(Log::Contains(unusable.string()));
  store.SetInt("coins", 9);
  EXPECT_FALSE(store.Save());
  EXPECT_FALSE(store.Sync());
  EXPECT_EQ(store.GetInt("coins"), 9);
}

TEST_F(PreferenceStoreTest, StoreWithoutAFileKeepsValuesInMemoryByDesign) {
  // Open is never called here, and Save and Sync then answer true. After a failed Open, as in the
  // test above, they answer false.
  store.SetInt("coins", 9);
  EXPECT_TRUE(store.Save());
  EXPECT_TRUE(store.Sync());
  EXPECT_FALSE(store.CannotSave());
}

}  // namespace
}  // namespace Platform::StoreTest
