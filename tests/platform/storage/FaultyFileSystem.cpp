/*
 * Puts a layer between SQLite and the platform's own VFS that can fail, delay, count and undo disk
 * operations. SQLite calls the free functions through two method tables; most forward directly to
 * the real file or VFS, while writes, truncates, syncs and deletes first pass through the On...
 * hooks of the owning FaultyFileSystem. Those hooks share the counters, the armed fault and the
 * list of undo records, all guarded by one mutex because connections may run on several threads.
 * Tracked writes stay in that list until their file is synced or deleted, and LosePower rolls back
 * its tail.
 */
#include "FaultyFileSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>

namespace Platform {

namespace {

// SQLite allocates this as raw memory and runs no constructor, so it holds plain pointers only.
// The base must stay first, because SQLite's sqlite3_file pointer is cast straight to this type.
struct FaultyFile {
  sqlite3_file base;
  FaultyFileSystem* owner;
  std::string* path;
  sqlite3_file* real;
};

FaultyFile* Of(sqlite3_file* file) { return reinterpret_cast<FaultyFile*>(file); }
sqlite3_file* Real(sqlite3_file* file) { return Of(file)->real; }

// The path was allocated by OpenFile and is freed here by hand, as SQLite releases the surrounding
// memory without running a destructor.
int Close(sqlite3_file* file) {
  FaultyFile* faulty = Of(file);
  const int code = faulty->real->pMethods != nullptr ? faulty->real->pMethods->xClose(faulty->real) : SQLITE_OK;
  delete faulty->path;
  faulty->path = nullptr;
  return code;
}
int Read(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset) {
  return Real(file)->pMethods->xRead(Real(file), data, amount, offset);
}
int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
  return Of(file)->owner->OnWrite(*Of(file)->path, Real(file), data, amount, offset);
}
int Truncate(sqlite3_file* file, sqlite3_int64 size) {
  return Of(file)->owner->OnTruncate(*Of(file)->path, Real(file), size);
}
// An injected failure returns before the real sync, so the disk is not asked to flush anything.
int Sync(sqlite3_file* file, int flags) {
  const int code = Of(file)->owner->OnSync(*Of(file)->path);
  if (code != SQLITE_OK) return code;
  return Real(file)->pMethods->xSync(Real(file), flags);
}
int FileSize(sqlite3_file* file, sqlite3_int64* size) { return Real(file)->pMethods->xFileSize(Real(file), size); }
int Lock(sqlite3_file* file, int level) { return Real(file)->pMethods->xLock(Real(file), level); }
int Unlock(sqlite3_file* file, int level) { return Real(file)->pMethods->xUnlock(Real(file), level); }
int CheckReservedLock(sqlite3_file* file, int* out) {
  return Real(file)->pMethods->xCheckReservedLock(Real(file), out);
}
int FileControl(sqlite3_file* file, int op, void* arg) {
  return Real(file)->pMethods->xFileControl(Real(file), op, arg);
}
int SectorSize(sqlite3_file* file) { return Real(file)->pMethods->xSectorSize(Real(file)); }
int DeviceCharacteristics(sqlite3_file* file) {
  return Real(file)->pMethods->xDeviceCharacteristics(Real(file));
}
int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
  return Real(file)->pMethods->xShmMap(Real(file), region, size, extend, out);
}
int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
  return Real(file)->pMethods->xShmLock(Real(file), offset, n, flags);
}
void ShmBarrier(sqlite3_file* file) { Real(file)->pMethods->xShmBarrier(Real(file)); }
int ShmUnmap(sqlite3_file* file, int deleteFlag) { return Real(file)->pMethods->xShmUnmap(Real(file), deleteFlag); }

// Version 2: no memory-mapped reads, so every byte goes through Read.
const sqlite3_io_methods kMethods = {
    2,         Close,    Read,      Write,    Truncate,    Sync,      FileSize,    Lock, Unlock, CheckReservedLock,
    FileControl, SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, nullptr, nullptr,
};

FaultyFileSystem* Owner(sqlite3_vfs* vfs) { return static_cast<FaultyFileSystem*>(vfs->pAppData); }
sqlite3_vfs* RealVfs(sqlite3_vfs* vfs) { return Owner(vfs)->Underlying(); }

int OpenFile(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  FaultyFile* faulty = Of(file);
  // SQLite calls xClose only when pMethods is set, so it stays null until the open has succeeded
  // and there is a path to free.
  faulty->base.pMethods = nullptr;
  faulty->owner = Owner(vfs);
  // The real VFS's file object lives directly behind this one, in the extra room that szOsFile
  // asks for.
  faulty->real = reinterpret_cast<sqlite3_file*>(faulty + 1);
  faulty->real->pMethods = nullptr;
  const int code = RealVfs(vfs)->xOpen(RealVfs(vfs), name, faulty->real, flags, outFlags);
  if (code != SQLITE_OK) return code;
  // SQLite passes a null name for temporary files, and a std::string cannot be built from null.
  faulty->path = new std::string(name != nullptr ? name : "");
  faulty->base.pMethods = &kMethods;
  return SQLITE_OK;
}
int Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
  Owner(vfs)->OnDelete(name);
  return RealVfs(vfs)->xDelete(RealVfs(vfs), name, syncDir);
}
int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
  return RealVfs(vfs)->xAccess(RealVfs(vfs), name, flags, out);
}
int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
  return RealVfs(vfs)->xFullPathname(RealVfs(vfs), name, size, out);
}
void* DlOpen(sqlite3_vfs* vfs, const char* name) { return RealVfs(vfs)->xDlOpen(RealVfs(vfs), name); }
void DlError(sqlite3_vfs* vfs, int size, char* out) { RealVfs(vfs)->xDlError(RealVfs(vfs), size, out); }
void (*DlSym(sqlite3_vfs* vfs, void* handle, const char* name))(void) {
  return RealVfs(vfs)->xDlSym(RealVfs(vfs), handle, name);
}
void DlClose(sqlite3_vfs* vfs, void* handle) { RealVfs(vfs)->xDlClose(RealVfs(vfs), handle); }
int Randomness(sqlite3_vfs* vfs, int size, char* out) { return RealVfs(vfs)->xRandomness(RealVfs(vfs), size, out); }
int Sleep(sqlite3_vfs* vfs, int microseconds) { return RealVfs(vfs)->xSleep(RealVfs(vfs), microseconds); }
int CurrentTime(sqlite3_vfs* vfs, double* out) { return RealVfs(vfs)->xCurrentTime(RealVfs(vfs), out); }
int GetLastError(sqlite3_vfs* vfs, int size, char* out) {
  return RealVfs(vfs)->xGetLastError(RealVfs(vfs), size, out);
}
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
  return RealVfs(vfs)->xCurrentTimeInt64(RealVfs(vfs), out);
}

}  // namespace

FaultyFileSystem::FaultyFileSystem() {
  // Must come before the registration below: afterwards the default VFS would be this object, and
  // every forwarded call would lead back to itself.
  real = sqlite3_vfs_find(nullptr);
  vfs.iVersion = 2;
  // Room for both file objects, the wrapper and the real one behind it.
  vfs.szOsFile = static_cast<int>(sizeof(FaultyFile)) + real->szOsFile;
  vfs.mxPathname = real->mxPathname;
  vfs.zName = "glamdash-faulty";
  vfs.pAppData = this;
  vfs.xOpen = OpenFile;
  vfs.xDelete = Delete;
  vfs.xAccess = Access;
  vfs.xFullPathname = FullPathname;
  vfs.xDlOpen = DlOpen;
  vfs.xDlError = DlError;
  vfs.xDlSym = DlSym;
  vfs.xDlClose = DlClose;
  vfs.xRandomness = Randomness;
  vfs.xSleep = Sleep;
  vfs.xCurrentTime = CurrentTime;
  vfs.xGetLastError = GetLastError;
  vfs.xCurrentTimeInt64 = CurrentTimeInt64;
  // The 1 makes this the default, so code that opens a database without naming a VFS goes through
  // it too. SQLite keeps the pointer, so the object must outlive every connection opened through
  // it.
  sqlite3_vfs_register(&vfs, 1);
}

FaultyFileSystem::~FaultyFileSystem() {
  sqlite3_vfs_unregister(&vfs);
  // Registering the real VFS again makes it the default explicitly, rather than leaving SQLite to
  // pick one.
  sqlite3_vfs_register(real, 1);
}

// Leaves the undo records and a held sync alone, so a test can zero the counters while a sync is
// still waiting.
void FaultyFileSystem::Reset() {
  std::lock_guard guard(mutex);
  std::fill(std::begin(calls), std::end(calls), 0);
  armed = false;
  fired = false;
}

// Zeroing the counters is what makes k relative to this call.
void FaultyFileSystem::FailAt(Op op, int k, Mode mode, int code) {
  std::lock_guard guard(mutex);
  std::fill(std::begin(calls), std::end(calls), 0);
  armed = true;
  armedOp = op;
  armedAt = k;
  armedMode = mode;
  armedCode = code;
  fired = false;
}

int FaultyFileSystem::Calls(Op op) {
  std::lock_guard guard(mutex);
  return calls[static_cast<int>(op)];
}

bool FaultyFileSystem::Fired() {
  std::lock_guard guard(mutex);
  return fired;
}

void FaultyFileSystem::TrackUnsynced() {
  std::lock_guard guard(mutex);
  tracking = true;
  unsynced.clear();
}

// Counts the call even when nothing is armed, which lets a test measure a run first and then fail
// each of its calls. The caller must hold the mutex. With k = 3, Once fails call 3 only, while
// FromThenOn fails 3, 4 and so on; code is set only when the result is true.
bool FaultyFileSystem::ShouldFail(Op op, int& code) {
  const int n = ++calls[static_cast<int>(op)];
  if (!armed || op != armedOp) return false;
  if (n == armedAt || (armedMode == Mode::FromThenOn && n > armedAt)) {
    fired = true;
    code = armedCode;
    return true;
  }
  return false;
}

void FaultyFileSystem::Remember(Undo& undo, sqlite3_file* file, sqlite3_int64 offset, sqlite3_int64 length) {
  file->pMethods->xFileSize(file, &undo.oldSize);
  undo.offset = offset;
  // Only bytes that existed before can be restored. In a file of 100 bytes, a write of 50 at
  // offset 80 covers min(130, 100) - 80 = 20 old bytes; one starting at or past the end covers
  // none.
  const sqlite3_int64 covered = std::max<sqlite3_int64>(0, std::min(offset + length, undo.oldSize) - offset);
  undo.oldBytes.assign(static_cast<std::size_t>(covered), '\0');
  if (covered > 0) file->pMethods->xRead(file, undo.oldBytes.data(), static_cast<int>(covered), offset);
}

int FaultyFileSystem::OnWrite(const std::string& path, sqlite3_file* file, const void* data, int amount,
                              sqlite3_int64 offset) {
  {
    std::lock_guard guard(mutex);
    int code = SQLITE_OK;
    if (ShouldFail(Op::Write, code)) return code;
    if (tracking) {
      Undo undo;
      undo.path = path;
      // Has to read the old bytes before the real write below replaces them.
      Remember(undo, file, offset, amount);
      unsynced.push_back(std::move(undo));
    }
  }
  // Runs outside the lock, so a slow write does not block the hooks of other threads.
  return file->pMethods->xWrite(file, data, amount, offset);
}

int FaultyFileSystem::OnTruncate(const std::string& path, sqlite3_file* file, sqlite3_int64 size) {
  {
    std::lock_guard guard(mutex);
    int code = SQLITE_OK;
    if (ShouldFail(Op::Truncate, code)) return code;
    if (tracking) {
      Undo undo;
      undo.path = path;
      sqlite3_int64 oldSize = 0;
      file->pMethods->xFileSize(file, &oldSize);
      // Saves the tail about to be cut off. If the call grows the file, the length is 0 and only
      // the old size is recorded.
      Remember(undo, file, size, std::max<sqlite3_int64>(0, oldSize - size));
      unsynced.push_back(std::move(undo));
    }
  }
  return file->pMethods->xTruncate(file, size);
}

void FaultyFileSystem::HoldSync(int k) {
  std::lock_guard guard(mutex);
  syncsUntilHeld = k;
}

bool FaultyFileSystem::WaitForHeldSync() {
  std::unique_lock guard(mutex);
  // The predicate also covers a sync that was already waiting before this call.
  return gate.wait_for(guard, std::chrono::seconds(5), [&] { return holdingSync; });
}

void FaultyFileSystem::ReleaseSyncs() {
  std::lock_guard guard(mutex);
  syncsUntilHeld = 0;
  holdingSync = false;
  gate.notify_all();
}

int FaultyFileSystem::OnSync(const std::string& path) {
  std::unique_lock guard(mutex);
  // HoldSync(3) counts 3, 2, 1 and stops the third sync; at 0 nothing is held.
  if (syncsUntilHeld > 0 && --syncsUntilHeld == 0) {
    holdingSync = true;
    gate.notify_all();
    // Waiting gives up the mutex, so other threads can still write, and sync, meanwhile. The held
    // sync is counted only after this, so Calls(Op::Sync) does not include it while it waits.
    gate.wait_for(guard, std::chrono::seconds(5), [&] { return !holdingSync; });
    // After a timeout nobody has cleared the flag, and a later WaitForHeldSync would see a sync
    // that is no longer waiting.
    holdingSync = false;
  }
  int code = SQLITE_OK;
  if (ShouldFail(Op::Sync, code)) return code;
  // Only this file's writes become durable; records of other files, such as the WAL beside a
  // database, remain.
  std::erase_if(unsynced, [&](const Undo& undo) { return undo.path == path; });
  return SQLITE_OK;
}

// Records of a deleted file must go, or a later power loss would write its old bytes into a new
// file of the same name.
void FaultyFileSystem::OnDelete(const std::string& path) {
  std::lock_guard guard(mutex);
  std::erase_if(unsynced, [&](const Undo& undo) { return undo.path == path; });
}

int FaultyFileSystem::LosePower(std::mt19937& random) {
  std::lock_guard guard(mutex);
  // Both ends are included: 0 undoes every record, and the full size undoes none.
  std::uniform_int_distribution<std::size_t> cut(0, unsynced.size());
  const std::size_t kept = cut(random);
  int undone = 0;
  // Newest first, because each record holds the state just before its own write. With 5 records
  // and kept = 2, indexes 4, 3 and 2 are undone in that order.
  for (std::size_t i = unsynced.size(); i > kept; --i) {
    const Undo& undo = unsynced[i - 1];
    // Plain system calls bypass the VFS, so the rollback is neither counted nor failed. Without
    // O_CREAT a missing file is skipped, not recreated.
    const int descriptor = open(undo.path.c_str(), O_WRONLY);
    if (descriptor < 0) continue;
    if (!undo.oldBytes.empty()) {
      [[maybe_unused]] const ssize_t written =
          pwrite(descriptor, undo.oldBytes.data(), undo.oldBytes.size(), static_cast<off_t>(undo.offset));
    }
    // After the bytes, so that a write that extended the file is cut back and a truncated tail,
    // just written again, stays.
    [[maybe_unused]] const int truncated = ftruncate(descriptor, static_cast<off_t>(undo.oldSize));
    close(descriptor);
    ++undone;
  }
  unsynced.clear();
  tracking = false;
  return undone;
}

}  // namespace Platform
