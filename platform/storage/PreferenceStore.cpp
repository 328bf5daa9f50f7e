/*
 * Keeps all preferences in memory and writes changes to the database in batches. Getters read the
 * map alone; setters change the map and mark keys dirty, and Save hands the dirty keys with the
 * map to the database as one transaction. Open takes the folder lock before it connects, and when
 * no database can be used the store goes on in memory with whatever could be read. From then on,
 * file is set while database is null, which is how Save, Sync and RequestSync tell a failed open
 * from a store that was never opened.
 */
#include "platform/storage/PreferenceStore.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/diagnostics/Log.h"
#include "platform/storage/PreferenceDatabase.h"
#include "platform/storage/StoreSalvage.h"

namespace Platform {

namespace fs = std::filesystem;

namespace {

std::string Count(std::size_t values) { return std::to_string(values) + (values == 1 ? " value" : " values"); }

// Empty when the folder takes new files; otherwise why not. As root only a
// read-only file system refuses.
std::string WhyFolderRefusesWrites(const fs::path& folder) {
  // A bare file name has an empty parent path, which means the current folder.
  const fs::path target = folder.empty() ? fs::path(".") : folder;
  if (access(target.c_str(), W_OK) == 0) return {};
  const int code = errno;
  return (code == EROFS ? "is read-only (" : "is not writable (") + std::string(std::strerror(code)) + ")";
}

}  // namespace

PreferenceStore::PreferenceStore() = default;

PreferenceStore::~PreferenceStore() { Close(); }

// True only when a database is in use. On false the values that could be read still serve the
// getters, and the store stays in memory until the next Open.
bool PreferenceStore::Open(const fs::path& path) {
  Close();
  file = path;
  const std::string name = file.string();
  std::error_code error;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), error);
  if (error) return OpenInMemory("cannot create the folder for the preference store " + name + ": " + error.message());
  if (const std::string why = WhyFolderRefusesWrites(file.parent_path()); !why.empty()) {
    values = StoreSalvage::ReadInPlace(file);
    return OpenInMemory("the data folder " + file.parent_path().string() + " " + why + "; this copy read " +
                        Count(values.size()) + " from " + name + " and saves nothing there");
  }
  std::string problem;
  lock = DataFolderLock::Take(file.parent_path(), problem);
  if (lock.GetState() == DataFolderLock::State::TakenByAnother) {
    values = StoreSalvage::ReadInPlace(file);
    return OpenInMemory(problem + "; this copy read " + Count(values.size()) + " from " + name +
                        " and saves nothing there");
  }
  if (!lock.Held()) Log::Warning(problem + "; opening " + name + " without it");
  StoreSalvage::RemoveLeftovers(file);
  // Asked before Connect, which creates a missing file. The answer decides below whether there is
  // anything to read back and whether the folder needs a sync.
  const bool existed = fs::exists(file, error);
  PreferenceDatabase::Connected connected = PreferenceDatabase::Connect(file);
  if (connected.outcome == PreferenceDatabase::Outcome::ForeignWal) {
    std::string why;
    const std::optional<fs::path> aside = StoreSalvage::SetAsideWal(file, why);
    if (!aside) return OpenInMemory("preference store " + name + ": " + connected.problem + " and " + why);
    Log::Error("preference store " + name + ": " + connected.problem + "; moved it to " + aside->string() +
               " unread");
    // One more try without the foreign WAL. This result goes through the same checks below, so a
    // file that turns out damaged is still replaced.
    connected = PreferenceDatabase::Connect(file);
  }
  if (connected.outcome == PreferenceDatabase::Outcome::Damaged) return Replace(file, connected.problem);
  if (connected.outcome != PreferenceDatabase::Outcome::Ready) {
    // Whatever still reads beats defaults for this session.
    if (existed) values = StoreSalvage::ReadInPlace(file);
    return OpenInMemory("cannot use the preference store " + name + " (" + connected.problem + "); keeping its " +
                        Count(values.size()) + " in memory only");
  }
  database = std::move(connected.database);
  values = std::move(connected.rows);
  // A new file's entry belongs to the folder, which has to be synced apart from the file.
  if (!existed) StoreSalvage::SyncFolder(file.parent_path());
  Log::Info("preferences opened from " + name + " (" + Count(values.size()) + ")");
  return true;
}

// Leaves values alone, so callers fill them first, and returns false so that Open can return it
// directly.
bool PreferenceStore::OpenInMemory(const std::string& why) {
  Log::Error(why + "; progress is not saved");
  StartFailing();
  return false;
}

// Reads the rows before moving the file, then saves them into a new store at the same path. True
// means the new database is open; if the first save fails, Save reports it and the rows stay
// pending.
bool PreferenceStore::Replace(const fs::path& path, const std::string& problem) {
  const std::string name = path.string();
  PrefRows kept = StoreSalvage::ReadWhatIsLeft(path);
  std::string why;
  const std::optional<fs::path> aside = StoreSalvage::SetAside(path, why);
  if (!aside) {
    values = std::move(kept);
    return OpenInMemory("preference store " + name + " is unusable (" + problem + ") and " + why + "; keeping its " +
                        Count(values.size()) + " in memory only");
  }
  PreferenceDatabase::Connected connected = PreferenceDatabase::Connect(path);
  if (connected.outcome != PreferenceDatabase::Outcome::Ready) {
    // The next start finds the old file where it was and tries again.
    std::error_code error;
    // What the failed attempt left goes first, so that the old file does not come back beside a
    // WAL that is not its own.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(StoreSalvage::WithSuffix(path, suffix), error);
    fs::rename(*aside, path, error);
    values = std::move(kept);
    return OpenInMemory("preference store " + name + " is unusable (" + problem + ") and no new one can be made (" +
                        connected.problem + "); keeping its " + Count(values.size()) + " in memory only");
  }
  Log::Error("preference store " + name + " is unusable (" + problem + "); moved it to " + aside->string() +
             " and kept " + Count(kept.size()) + " read from it");
  database = std::move(connected.database);
  values = std::move(kept);
  // The new database has no rows, so every kept one counts as changed.
  for (const auto& [key, value] : values) dirtyKeys.insert(key);
  Save();
  return true;
}

void PreferenceStore::Close() {
  if (database != nullptr) {
    // An orderly close commits what an open batch still holds.
    const int held = std::exchange(batchDepth, 0);
    Save();
    // Batches still alive will count down from here. Left at 0, one ending would make it -1, and
    // the next batch would only reach 0 and hold nothing back.
    batchDepth = held;
    database->Close();
  }
  Abandon();
}

// Drops unsaved changes without writing them. The database goes before the lock, so no other copy
// can take the folder while the connection is open.
void PreferenceStore::Abandon() {
  database.reset();
  lock.Release();
  values.clear();
  dirtyKeys.clear();
  clearAll = false;
  cannotSave = false;
  file.clear();
}

// A value of another type gives the default, with no conversion: a stored Float 3.0 is not found
// here.
int PreferenceStore::GetInt(const std::string& key, int defaultValue) const {
  const auto found = values.find(key);
  if (found == values.end() || found->second.type != PrefType::Int) return defaultValue;
  return found->second.intValue;
}

float PreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
  const auto found = values.find(key);
  if (found == values.end() || found->second.type != PrefType::Float) return defaultValue;
  return found->second.floatValue;
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) const {
  const auto found = values.find(key);
  if (found == values.end() || found->second.type != PrefType::String) return defaultValue;
  return found->second.stringValue;
}

std::optional<PrefValue> PreferenceStore::Get(const std::string& key) const {
  const auto found = values.find(key);
  if (found == values.end()) return std::nullopt;
  return found->second;
}

std::map<std::string, PrefValue> PreferenceStore::All() const { return values; }

bool PreferenceStore::HasKey(const std::string& key) const { return values.count(key) != 0; }

void PreferenceStore::SetInt(const std::string& key, int value) { Set(key, PrefValue{PrefType::Int, value, 0, {}}); }

void PreferenceStore::SetFloat(const std::string& key, float value) {
  Set(key, PrefValue{PrefType::Float, 0, value, {}});
}

void PreferenceStore::SetString(const std::string& key, const std::string& value) {
  Set(key, PrefValue{PrefType::String, 0, 0, value});
}

// Only the key is noted; the value is looked up when saving, so five changes to one key between
// saves cost one upsert.
void PreferenceStore::Set(const std::string& key, PrefValue value) {
  values[key] = std::move(value);
  dirtyKeys.insert(key);
  ++changeCount;
}

// The key stays dirty with no value in the map, which Write turns into a DELETE. A missing key
// changes nothing, not even changeCount.
void PreferenceStore::DeleteKey(const std::string& key) {
  if (values.erase(key) == 0) return;
  dirtyKeys.insert(key);
  ++changeCount;
}

// Earlier dirty keys can go because Write empties the table first. Keys set after this become
// dirty again and are written after the erase, in the same transaction.
void PreferenceStore::DeleteAll() {
  values.clear();
  dirtyKeys.clear();
  clearAll = true;
  ++changeCount;
}

// False inside a batch means held back, not failed. Without a database it is true only if no file
// was opened.
bool PreferenceStore::Save() {
  if (batchDepth > 0) {
    saveHeld = true;
    return false;
  }
  if (database == nullptr) return file.empty();
  if (!HasPending()) return !cannotSave;
  // On failure everything stays pending for the next flush.
  if (!database->Write(clearAll, dirtyKeys, values)) {
    // Logged once per run of failures, so it must come before StartFailing sets the flag.
    if (!cannotSave) Log::Error("cannot save preferences to " + file.string() + ": " + database->LastError());
    StartFailing();
    return false;
  }
  if (cannotSave) Log::Info("preferences are saved to " + file.string() + " again");
  cannotSave = false;
  clearAll = false;
  dirtyKeys.clear();
  return true;
}

// Saves first, because the database can only make committed changes durable. Inside a batch Save
// returns false, so nothing is synced.
bool PreferenceStore::Sync() {
  if (database == nullptr) return file.empty();
  if (!Save()) return false;
  if (database->Sync()) return true;
  Log::Warning("cannot checkpoint " + file.string() + ": " + database->LastError());
  return false;
}

bool PreferenceStore::RequestSync() {
  if (database == nullptr) return file.empty();
  if (!Save()) return false;
  database->RequestSync();
  return true;
}

PreferenceStore::Batch::Batch(PreferenceStore& store) : store(store) { ++store.batchDepth; }

// Only the outermost batch saves, and only if a Save was held back: with two nested, the inner end
// takes the depth from 2 to 1 and returns, the outer reaches 0 and writes once.
PreferenceStore::Batch::~Batch() {
  if (--store.batchDepth > 0 || !store.saveHeld) return;
  store.saveHeld = false;
  store.Save();
}

bool PreferenceStore::IsPersistent() const { return database != nullptr; }

// Open may have failed before anyone listened, so a late listener is called at once.
void PreferenceStore::SetCannotSaveListener(std::function<void()> listener) {
  cannotSaveListener = std::move(listener);
  if (cannotSave && cannotSaveListener) cannotSaveListener();
}

// The flag is set before the call, so a listener that saves and fails again does not call itself.
void PreferenceStore::StartFailing() {
  if (cannotSave) return;
  cannotSave = true;
  if (cannotSaveListener) cannotSaveListener();
}

}  // namespace Platform
