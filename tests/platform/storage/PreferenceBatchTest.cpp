/*
 * Checks that saves made while a PreferenceStore::Batch is alive are held back and committed
 * together when the outermost batch ends. Each test looks at the disk by abandoning the store and
 * opening the same file again, so only what was really committed is seen.
 */
#include <gtest/gtest.h>

#include "platform/diagnostics/Log.h"
#include "platform/storage/PreferenceStore.h"
#include "support/TempDir.h"

namespace Platform {
namespace {

struct PreferenceBatchTest : ::testing::Test {
  void SetUp() override {
    Log::SetEchoToStderr(false);
    ASSERT_TRUE(store.Open(folder.Path() / "prefs.db"));
  }
  void TearDown() override {
    store.Close();
    Log::SetEchoToStderr(true);
  }
  // What a killed process leaves on the disk.
  void KillAndReopen() {
    // Close() would commit what a batch still holds and hide the difference these tests look for.
    store.Abandon();
    ASSERT_TRUE(store.Open(folder.Path() / "prefs.db"));
  }

  TempDir folder;
  PreferenceStore store;
};

TEST_F(PreferenceBatchTest, SavesInsideABatchReachTheDiskWhenTheOutermostEnds) {
  {
    PreferenceStore::Batch outer(store);
    store.SetInt("CurrentCash", 0);
    store.Save();
    {
      PreferenceStore::Batch inner(store);
      store.SetString("Hair|1", "ok");
      store.Save();
    }
    KillAndReopen();
    EXPECT_FALSE(store.HasKey("CurrentCash")) << "held until the outer batch ends";
    // The outer batch is still alive after the reopening, so this save is held too and commits at
    // the closing brace.
    store.SetInt("CurrentCash", 0);
    store.SetString("Hair|1", "ok");
    store.Save();
  }
  KillAndReopen();
  // The default of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(store.GetInt("CurrentCash", -1), 0);
  EXPECT_EQ(store.GetString("Hair|1"), "ok");
}

TEST_F(PreferenceBatchTest, ABatchWithoutSavesWritesNothingAndACloseCommitsWhatOneHolds) {
  store.SetInt("unsaved", 1);
  { PreferenceStore::Batch nothing(store); }
  KillAndReopen();
  EXPECT_FALSE(store.HasKey("unsaved")) << "a batch commits only saves it held";

  PreferenceStore::Batch open(store);
  store.SetInt("CurrentCash", 5);
  store.Save();
  store.Close();
  ASSERT_TRUE(store.Open(folder.Path() / "prefs.db"));
  EXPECT_EQ(store.GetInt("CurrentCash"), 5) << "an orderly close is not a kill";
}

}  // namespace
}  // namespace Platform
