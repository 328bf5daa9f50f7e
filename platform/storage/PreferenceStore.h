#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "platform/storage/DataFolderLock.h"
#include "platform/storage/PrefValue.h"

namespace Platform {

class PreferenceDatabase;

// The player's saved progress. Reads and writes go to memory at once; Save()
// commits the changes to an SQLite file in WAL mode, cheap enough to call on
// every balance change. Checkpoints run on a background thread so a flush never
// waits for one.
//
// What the store promises:
// - A value is on disk once Save() has returned true for it: a killed process
//   loses only what was written after the last successful Save(), a power
//   loss only what was written after the last successful Sync() or the last
//   RequestSync() the background has since carried out.
// - Save() and Sync() say when they fail. A failed commit writes nothing and
//   keeps every change pending, so the next Save() retries all of it; the
//   first failure of a streak is logged and reported to the cannot-save
//   listener (the game shows the player one hint), and the recovery is logged.
// - Opening never deletes a store. A file that is damaged, empty, of another
//   program or format, read-only, or a folder in place of the file, is moved
//   to FILE.damaged-N with its companions, logged with the number of values
//   still readable from it, and replaced by a working store holding those
//   values. A WAL that belongs to another store, or is older than the file, is
//   moved to FILE.damaged-N-wal instead of being replayed.
// - Opening is bounded in time whatever the file holds: checking it and
//   reading what is left of it each give up after a few seconds.
// - When no file can be written (a full disk, a read-only folder) the store
//   keeps the values it could read in memory, logs why, and reports that it
//   cannot save; the game still runs.
// - One process owns a data folder (an advisory lock on the folder). A second
//   copy of the game on the same folder reads the saved values, keeps them in
//   memory only, writes nothing there and says so; its progress is not kept.
class PreferenceStore {
 public:
  PreferenceStore();
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  // False when the values can only be kept in memory.
  bool Open(const std::filesystem::path& file);
  // Orderly shutdown: flushes, checkpoints and syncs.
  void Close();
  // What a killed process leaves behind: unflushed writes are lost.
  void Abandon();

  int GetInt(const std::string& key, int defaultValue = 0) const;
  float GetFloat(const std::string& key, float defaultValue = 0) const;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  std::optional<PrefValue> Get(const std::string& key) const;
  std::map<std::string, PrefValue> All() const;
  bool HasKey(const std::string& key) const;

  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  void DeleteKey(const std::string& key);
  void DeleteAll();

  // Survives a killed process once this returns true. A store that was never
  // given a file keeps values in memory by design and answers true.
  bool Save();
  // Survives a power loss once this returns true. Waits for the disk.
  bool Sync();
  // Flushes, then has the values flushed so far made to survive a power loss
  // in the background, a moment later; no flush waits for it. A failure is
  // logged at the next flush. False when the flush failed.
  bool RequestSync();

  bool IsPersistent() const;
  // True from a failed open or flush until a flush succeeds again.
  bool CannotSave() const { return cannotSave; }
  // Counts every change made in memory, so a caller can tell whether
  // something it ran touched the saved values.
  std::uint64_t ChangeCount() const { return changeCount; }
  // True while a change held in memory has not reached the disk.
  bool HasUnsavedChanges() const { return HasPending(); }
  // Called once each time saving starts to fail (at once if it already has).
  void SetCannotSaveListener(std::function<void()> listener);

  // Holds every Save() made while it lives and commits them once when the
  // outermost batch ends, so writes that belong together (a price and what
  // it bought) reach the disk together or not at all. A held Save() answers
  // false: nothing of it is on disk yet.
  class Batch {
   public:
    explicit Batch(PreferenceStore& store);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    PreferenceStore& store;
  };

 private:
  void Set(const std::string& key, PrefValue value);
  bool OpenInMemory(const std::string& why);
  bool Replace(const std::filesystem::path& file, const std::string& problem);
  bool HasPending() const { return clearAll || !dirtyKeys.empty(); }
  void StartFailing();

  std::map<std::string, PrefValue> values;
  std::set<std::string> dirtyKeys;
  bool clearAll = false;
  bool cannotSave = false;
  std::filesystem::path file;
  std::unique_ptr<PreferenceDatabase> database;
  DataFolderLock lock;
  std::function<void()> cannotSaveListener;
  int batchDepth = 0;
  bool saveHeld = false;
  std::uint64_t changeCount = 0;
};

}  // namespace Platform
