/*
 * Takes a non-blocking exclusive flock on a folder and keeps it for as long as the object holds
 * the open descriptor. Take returns the object in every case, with the outcome in its state and
 * the reason in the problem string. There is no unlock call: Release closes the descriptor, and a
 * second Release does nothing.
 */
#include "platform/storage/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace Platform {

DataFolderLock::~DataFolderLock() { Release(); }

// The source is left with -1 and Failed, so its destructor cannot close the descriptor that now
// belongs here.
DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : descriptor(std::exchange(other.descriptor, -1)), state(std::exchange(other.state, State::Failed)) {}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
  if (this != &other) {
    Release();
    descriptor = std::exchange(other.descriptor, -1);
    state = std::exchange(other.state, State::Failed);
  }
  return *this;
}

DataFolderLock DataFolderLock::Take(const std::filesystem::path& folder, std::string& problem) {
  DataFolderLock lock;
  const std::filesystem::path target = folder.empty() ? std::filesystem::path(".") : folder;
  lock.descriptor = open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock.descriptor < 0) {
    problem = "cannot open the folder " + target.string() + " to lock it: " + std::strerror(errno);
    return lock;
  }
  // flock, not fcntl: fcntl locks belong to the process and SQLite's own
  // closing of a file would drop them.
  if (flock(lock.descriptor, LOCK_EX | LOCK_NB) == 0) {
    lock.state = State::Held;
    return lock;
  }
  // Saved first because close may overwrite errno.
  const int reason = errno;
  close(std::exchange(lock.descriptor, -1));
  if (reason == EWOULDBLOCK) {
    lock.state = State::TakenByAnother;
    problem = "another copy of the game is using the data folder " + target.string();
  } else {
    problem = "cannot lock the folder " + target.string() + ": " + std::strerror(reason);
  }
  return lock;
}

void DataFolderLock::Release() {
  if (descriptor >= 0) close(std::exchange(descriptor, -1));
  state = State::Failed;
}

}  // namespace Platform
