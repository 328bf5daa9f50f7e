/*
 * Checks how a store behaves in a folder that cannot be written: saved values are read, changes
 * live in memory, and the folder keeps its exact bytes. Each case is prepared while the folder is
 * still writable, a snapshot is taken, the store is used inside RunWithReadOnlyFolder, and a
 * second snapshot is compared with the first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/storage/StoreTestSupport.h"
#include "support/ReadOnlyMount.h"

namespace Platform::StoreTest {
namespace {

using ReadOnlyFolderTest = StoreTest;

// Every file in the folder with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  // Names and contents are both kept, so a file added, removed or changed makes two snapshots
  // differ. The sorted map hides the directory's own order.
  for (const auto& entry : fs::directory_iterator(folder)) files[entry.path().filename()] = ReadBytes(entry.path());
  return files;
}

// Read-only folders used to yield none of the saved values, and a message
// about a read-only file that could not be moved aside.
TEST_F(ReadOnlyFolderTest, SavedValuesAreReadPlayGoesOnInMemoryAndNothingIsWritten) {
  struct Case {
    std::string name;
    std::function<Rows(const fs::path&)> leave;
  };
  const std::vector<Case> cases = {
      {"a closed store", [](const fs::path& file) { return MakeStore(file, false); }},
      {"a killed store with its WAL and index", [](const fs::path& file) { return MakeStore(file, true); }},
      {"a killed store whose index is gone",
       [](const fs::path& file) {
         Rows rows = MakeStore(file, true);
         // The -shm file is the index of the WAL. Without it the recent rows must still be found,
         // though no new index can be written to the folder.
         fs::remove(file.string() + "-shm");
         return rows;
       }},
      {"no store yet", [](const fs::path&) { return Rows(); }},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    fs::remove_all(folder);
    fs::create_directories(file.parent_path());
    const Rows saved = each.leave(file);
    const auto before = Snapshot(file.parent_path());
    // No value means that the folder could not be made read-only; an empty string means that all
    // expectations held. Failures are collected as text and asserted after the call.
    const std::optional<std::string> failures = RunWithReadOnlyFolder(file.parent_path(), [&] {
      std::string failed;
      auto expect = [&](bool held, const std::string& what) { failed += held ? "" : what + "\n"; };
      Log::SetEchoToStderr(false);
      PreferenceStore readOnly;
      int told = 0;
      readOnly.SetCannotSaveListener([&] { ++told; });
      expect(!readOnly.Open(file), "opened as if it could save");
      expect(told == 1 && readOnly.CannotSave(), "the player is not told once that progress cannot be saved");
      expect(SameRows(readOnly.All(), saved), "read " + std::to_string(readOnly.All().size()) + " of " +
                                                  std::to_string(saved.size()) + " saved values");
      expect(Log::Contains("data folder " + file.parent_path().string() + " is read-only") &&
                 Log::Contains("progress is not saved"),
             "no clear message");
      readOnly.SetInt("coins", 9);
      expect(!readOnly.Save(), "a save answered true");
      expect(readOnly.GetInt("coins") == 9, "play does not go on in memory");
      readOnly.Close();
      return failed;
    });
    if (!failures) GTEST_SKIP() << "no private mount namespace on this machine";
    EXPECT_EQ(*failures, "");
    // The store was closed inside the call, so this also covers files that closing might leave or
    // remove.
    EXPECT_EQ(Snapshot(file.parent_path()), before) << "the folder changed";
  }
}

}  // namespace
}  // namespace Platform::StoreTest
