#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "FaultyFileSystem.h"
#include "platform/storage/StoreTestSupport.h"

namespace Platform::StoreTest {
namespace {

using Op = FaultyFileSystem::Op;
using Mode = FaultyFileSystem::Mode;

int TrialsFromEnvironment(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

class PreferenceStoreFaultTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    Log::SetEchoToStderr(false);
  }
  FaultyFileSystem disk;
};

TEST_F(PreferenceStoreFaultTest, FailedCommitIsReportedKeptPendingAndRetried) {
  int told = 0;
  store.SetCannotSaveListener([&] { ++told; });
  ASSERT_TRUE(store.Open(file));
  store.SetInt("coins", 1);
  ASSERT_TRUE(store.Save());

  disk.FailAt(Op::Write, 1, Mode::FromThenOn, SQLITE_FULL);
  store.SetInt("coins", 2);
  store.SetInt("gems", 3);
  Log::TakeLines();
  EXPECT_FALSE(store.Save());
  store.SetInt("coins", 4);
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(store.CannotSave());
  EXPECT_EQ(told, 1) << "one hint per streak of failures";
  int errors = 0;
  for (const LogLine& line : Log::TakeLines()) errors += line.level == LogLevel::Error;
  EXPECT_EQ(errors, 1);

  disk.Reset();
  EXPECT_TRUE(store.Save());
  EXPECT_FALSE(store.CannotSave());
  EXPECT_TRUE(Log::Contains("saved to " + file.string() + " again"));
  KillAndReopen();
  EXPECT_EQ(store.GetInt("coins"), 4);
  EXPECT_EQ(store.GetInt("gems"), 3);
}

// A full disk at start used to show none of the saved values: a WAL store
// cannot be read without a writable index beside it.
TEST_F(PreferenceStoreFaultTest, FullDiskAtStartKeepsEverySavedValueInMemory) {
  fs::create_directories(file.parent_path());
  const Rows original = MakeStore(file, true);
  int told = 0;
  store.SetCannotSaveListener([&] { ++told; });
  disk.FailAt(Op::Write, 1, Mode::FromThenOn, SQLITE_FULL);
  EXPECT_FALSE(store.Open(file));
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(store.CannotSave());
  EXPECT_TRUE(SameRows(store.All(), original));
  EXPECT_FALSE(fs::exists(file.string() + ".damaged-1")) << "a sound store is not set aside for a full disk";
  store.SetInt("coins", 1);
  EXPECT_FALSE(store.Save());
  store.Close();

  disk.Reset();
  ASSERT_TRUE(store.Open(file));
  EXPECT_TRUE(SameRows(store.All(), original));
}

// The first write to a restarted WAL syncs its header: a flush in a frame
// must never be that write, neither after opening nor after a sync.
TEST_F(PreferenceStoreFaultTest, NoFlushWaitsForTheDiskNotEvenTheFirstAfterASync) {
  ASSERT_TRUE(store.Open(file));
  disk.Reset();
  store.SetInt("coins", 1);
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(disk.Calls(Op::Sync), 0) << "the first flush after opening";
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_TRUE(store.Sync());
    disk.Reset();
    store.SetInt("coins", 10 + round);
    ASSERT_TRUE(store.Save());
    store.SetInt("gems", round);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(disk.Calls(Op::Sync), 0);
  }
  KillAndReopen();
  EXPECT_EQ(store.GetInt("coins"), 12);
  EXPECT_EQ(store.GetInt("gems"), 2);
}

TEST_F(PreferenceStoreFaultTest, FlushesGoOnWhileARequestedSyncWaitsForTheDisk) {
  ASSERT_TRUE(store.Open(file));
  store.SetInt("coins", 1);
  disk.HoldSync(1);
  ASSERT_TRUE(store.RequestSync());
  ASSERT_TRUE(disk.WaitForHeldSync()) << "the request should reach the disk in the background";
  disk.Reset();
  store.SetInt("coins", 2);
  EXPECT_TRUE(store.Save()) << "a flush must not wait for the background sync";
  EXPECT_EQ(disk.Calls(Op::Sync), 0);
  disk.ReleaseSyncs();
  EXPECT_TRUE(store.Sync());
  KillAndReopen();
  EXPECT_EQ(store.GetInt("coins"), 2);
  EXPECT_FALSE(Log::Contains("failed"));
}

// The checkpointer restarts the WAL with a commit of its own, which holds the
// write lock while the disk syncs the new header: a flush then waits for it,
// a late frame rather than a save reported lost.
TEST_F(PreferenceStoreFaultTest, AFlushWaitsOutTheRestartOfTheWalRatherThanFail) {
  ASSERT_TRUE(store.Open(file));
  store.SetInt("coins", 1);
  ASSERT_TRUE(store.Save());
  disk.HoldSync(3);  // the WAL's, the main file's, then the restarted WAL's header
  ASSERT_TRUE(store.RequestSync());
  ASSERT_TRUE(disk.WaitForHeldSync());
  std::atomic<bool> released{false};
  std::thread slowDisk([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    released = true;
    disk.ReleaseSyncs();
  });
  store.SetInt("coins", 2);
  EXPECT_TRUE(store.Save());
  EXPECT_TRUE(released) << "the flush should have waited for the restart's lock";
  slowDisk.join();
  EXPECT_FALSE(store.CannotSave());
  KillAndReopen();
  EXPECT_EQ(store.GetInt("coins"), 2);
}

// For every write, sync and truncate of a save, a checkpoint and an open:
// fail it (once, or from then on); reopening must give exactly the values
// before or after, never a mix, and never crash.
TEST_F(PreferenceStoreFaultTest, EveryFailedWriteSyncOrTruncateLeavesOldOrNewValues) {
  const Rows before = {{"coins", IntValue(10)}, {"name", StringValue("old")}, {"gone", IntValue(1)}};
  Rows after = before;
  after["coins"] = IntValue(20);
  after["name"] = StringValue(std::string(3000, 'n'));  // spans pages
  after.erase("gone");
  for (int i = 0; i < 40; ++i) after["level." + std::to_string(i)] = IntValue(i);

  auto prepare = [&] {
    fs::remove_all(folder);
    PreferenceStore setup;
    setup.Open(file);
    for (const auto& [key, value] : before) Put(setup, key, value);
    setup.Sync();
    // Something in the WAL for an open to recover and a checkpoint to copy.
    setup.SetInt("coins", 10);
    setup.Save();
    setup.Abandon();
  };
  auto write = [&](PreferenceStore& target) {
    target.DeleteKey("gone");
    for (const auto& [key, value] : after) Put(target, key, value);
  };
  struct Phase {
    const char* name;
    std::function<void()> run;
  };
  const Phase phases[] = {
      {"save",
       [&] {
         write(store);
         store.Save();
       }},
      {"checkpoint",
       [&] {
         store.Sync();
       }},
      {"open", [&] { store.Open(file); }},
  };
  int points = 0;
  int failures = 0;
  for (const Phase& phase : phases) {
    const bool opening = std::string(phase.name) == "open";
    const bool checkpointing = std::string(phase.name) == "checkpoint";
    auto arrange = [&] {
      prepare();
      if (opening) return;
      ASSERT_TRUE(store.Open(file));
      if (checkpointing) {
        write(store);
        store.Save();
      }
    };
    // How many calls of each kind the phase makes when nothing fails.
    arrange();
    disk.Reset();
    phase.run();
    const int counted[] = {disk.Calls(Op::Write), disk.Calls(Op::Sync), disk.Calls(Op::Truncate)};
    store.Abandon();
    for (const Op op : {Op::Write, Op::Sync, Op::Truncate}) {
      for (const Mode mode : {Mode::Once, Mode::FromThenOn}) {
        for (int k = 1; k <= counted[static_cast<int>(op)]; ++k) {
          SCOPED_TRACE(std::string(phase.name) + " op " + std::to_string(static_cast<int>(op)) + " k " +
                       std::to_string(k) + (mode == Mode::Once ? " once" : " from then on"));
          arrange();
          const int code = op == Op::Write ? SQLITE_FULL : op == Op::Sync ? SQLITE_IOERR_FSYNC : SQLITE_IOERR_TRUNCATE;
          disk.FailAt(op, k, mode, code);
          phase.run();
          failures += disk.Fired();
          disk.Reset();
          store.Abandon();
          ASSERT_TRUE(store.Open(file));
          const Rows found = store.All();
          const bool old = SameRows(found, before);
          const bool updated = SameRows(found, after);
          EXPECT_TRUE(old || updated) << found.size() << " values";
          if (opening) {
            EXPECT_TRUE(old);
          }
          if (checkpointing) {
            EXPECT_TRUE(updated);
          }
          store.Abandon();
          ++points;
        }
      }
    }
  }
  std::cout << "fault-injection points: " << points << ", faults fired: " << failures << "\n";
  RecordProperty("fault_points", points);
}

// Power loss after a random number of flushes, with Sync() now and then: the
// disk keeps the unsynced writes only up to a random point. What reopens must
// be the state after some flush no earlier than the last Sync().
TEST_F(PreferenceStoreFaultTest, PowerLossLosesAtMostTheWritesSinceTheLastSync) {
  const int trials = TrialsFromEnvironment("GLAMDASH_POWER_TRIALS", 60);
  std::mt19937 random(20261224);
  int lostBeyondTheBound = 0;
  int undoneWrites = 0;
  for (int trial = 0; trial < trials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    fs::remove_all(folder);
    ASSERT_TRUE(store.Open(file));
    store.SetInt("base", 1);
    ASSERT_TRUE(store.Sync());
    disk.TrackUnsynced();
    std::vector<Rows> states = {store.All()};
    std::size_t lastSync = 0;
    const int flushes = static_cast<int>(random() % 40);
    for (int flush = 1; flush <= flushes; ++flush) {
      store.SetInt("counter", flush);
      store.SetString("key." + std::to_string(random() % 8), std::string(random() % 700, 'x'));
      ASSERT_TRUE(store.Save());
      states.push_back(store.All());
      if (random() % 6 == 0) {
        ASSERT_TRUE(store.Sync());
        lastSync = states.size() - 1;
      }
    }
    store.Abandon();
    undoneWrites += disk.LosePower(random);
    fs::remove(file.string() + "-shm");
    ASSERT_TRUE(store.Open(file));
    const Rows found = store.All();
    std::size_t match = states.size();
    for (std::size_t i = states.size(); i-- > 0;) {
      if (SameRows(found, states[i])) {
        match = i;
        break;
      }
    }
    EXPECT_LT(match, states.size()) << "a state no flush left";
    if (match < lastSync || match == states.size()) ++lostBeyondTheBound;
    store.Abandon();
  }
  std::cout << "power-loss trials: " << trials << ", writes undone: " << undoneWrites
            << ", states lost beyond the last sync: " << lostBeyondTheBound << "\n";
  EXPECT_EQ(lostBeyondTheBound, 0);
}

// A child flushes a counter and reports each flush that returned; it is
// killed with SIGKILL at a random moment. Every reported flush must be there.
TEST(PreferenceStoreKillTest, AcknowledgedFlushesSurviveKillNine) {
  const int trials = TrialsFromEnvironment("GLAMDASH_KILL_TRIALS", 100);
  const fs::path folder = fs::temp_directory_path() / ("glamdash-kill-" + std::to_string(getpid()));
  const fs::path file = folder / "prefs.db";
  fs::remove_all(folder);
  std::mt19937 random(7);
  long acknowledged = 0;
  int lost = 0;
  Log::SetEchoToStderr(false);
  for (int trial = 0; trial < trials; ++trial) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeEnds[0]);
      PreferenceStore doomed;
      doomed.Open(file);
      for (int value = doomed.GetInt("counter") + 1;; ++value) {
        doomed.SetInt("counter", value);
        doomed.SetString("filler", std::string(static_cast<std::size_t>(value % 500), 'f'));
        if (!doomed.Save()) _exit(2);
        if (write(pipeEnds[1], &value, sizeof value) != sizeof value) _exit(3);
      }
    }
    close(pipeEnds[1]);
    const int wanted = 1 + static_cast<int>(random() % 200);
    int last = 0;
    int value = 0;
    for (int seen = 0; seen < wanted && read(pipeEnds[0], &value, sizeof value) == sizeof value; ++seen) last = value;
    kill(child, SIGKILL);
    // Flushes acknowledged while the signal was on its way count too.
    while (read(pipeEnds[0], &value, sizeof value) == sizeof value) last = value;
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << WEXITSTATUS(status);
    PreferenceStore reader;
    ASSERT_TRUE(reader.Open(file));
    const int stored = reader.GetInt("counter");
    if (stored < last) ++lost;
    EXPECT_GE(stored, last);
    acknowledged += wanted;
    reader.Abandon();
  }
  std::cout << "kill -9 trials: " << trials << ", acknowledged flushes about " << acknowledged
            << ", trials that lost one: " << lost << "\n";
  fs::remove_all(folder);
}

}  // namespace
}  // namespace Platform::StoreTest
