#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace Platform {

enum class PrefType { Int, Float, String };

struct PrefValue {
  PrefType type = PrefType::Int;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

// The player's saved progress. Reads and writes go to memory at once; Save()
// commits the changes to an SQLite file in WAL mode, cheap enough to call on
// every balance change. Checkpoints run on a background thread so a flush never
// waits for one. If the file cannot be used the store keeps working in memory,
// so the game still runs; every such problem is logged.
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

  // Survives a killed process once this returns.
  void Save();
  // Survives a power loss once this returns; called at level loads, which can
  // afford the disk sync that a frame cannot.
  void Sync();

  bool IsPersistent() const;

  // Holds every Save() made while it lives and commits them once when the
  // outermost batch ends, so writes that belong together (a price and what
  // it bought) reach the disk together or not at all.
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
  class Database;

  void Set(const std::string& key, PrefValue value);

  std::map<std::string, PrefValue> values;
  std::set<std::string> dirtyKeys;
  bool clearAll = false;
  std::unique_ptr<Database> database;
  int batchDepth = 0;
  bool saveHeld = false;
};

}  // namespace Platform
