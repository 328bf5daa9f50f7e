#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "platform/storage/DataFolderLock.h"
#include "platform/storage/StoreTestSupport.h"

namespace Platform::StoreTest {
namespace {

using DataFolderLockTest = StoreTest;

// A child that opens the store, writes, says so through the pipe and then
// waits to be killed.
pid_t OwnerProcess(const fs::path& file, int coins) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    PreferenceStore owner;
    const bool opened = owner.Open(file);
    owner.SetInt("coins", coins);
    const char answer = opened && owner.Save() ? 'y' : 'n';
    [[maybe_unused]] const ssize_t written = write(ready[1], &answer, 1);
    pause();
    _exit(0);
  }
  close(ready[1]);
  char answer = 0;
  [[maybe_unused]] const ssize_t read = ::read(ready[0], &answer, 1);
  close(ready[0]);
  return answer == 'y' ? child : -1;
}

void Kill(pid_t child) {
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
}

// Two copies each kept the balance in memory and wrote it over the other's;
// the second now only reads, and says so.
TEST_F(DataFolderLockTest, SecondCopyOnTheFolderReadsButWritesNothing) {
  const pid_t owner = OwnerProcess(file, 100);
  ASSERT_GT(owner, 0);
  Log::SetEchoToStderr(false);
  int told = 0;
  store.SetCannotSaveListener([&] { ++told; });
  EXPECT_FALSE(store.Open(file));
  EXPECT_TRUE(Log::Contains("another copy of the game is using the data folder"));
  EXPECT_EQ(store.GetInt("coins"), 100);
  EXPECT_TRUE(store.CannotSave());
  EXPECT_EQ(told, 1);
  store.SetInt("coins", 101);
  EXPECT_FALSE(store.Save());
  store.Close();
  Kill(owner);

  ASSERT_TRUE(store.Open(file)) << "the lock goes with the process that held it";
  EXPECT_EQ(store.GetInt("coins"), 100);
  EXPECT_FALSE(store.CannotSave());
}

TEST_F(DataFolderLockTest, ClosingTheStoreLetsTheNextOneIn) {
  fs::create_directories(folder);
  std::string problem;
  {
    DataFolderLock first = DataFolderLock::Take(folder, problem);
    ASSERT_TRUE(first.Held()) << problem;
    // Per open file, not per process: a second store in this process is
    // refused as well.
    DataFolderLock second = DataFolderLock::Take(folder, problem);
    EXPECT_EQ(second.GetState(), DataFolderLock::State::TakenByAnother);
  }
  DataFolderLock again = DataFolderLock::Take(folder, problem);
  EXPECT_TRUE(again.Held());
}

}  // namespace
}  // namespace Platform::StoreTest
