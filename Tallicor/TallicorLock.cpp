#include "TallicorLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <new>
#include <string>

#include "Platform/Interrupts.h"
#include "Platform/SystemPaths.h"
#include "TallicorDocuments.h"

namespace {

// Null whenever this process does not hold the request lock.
std::unique_ptr<InterProcessLock> lockHandle;

bool SetWholeFileLock(int descriptor, short type) {
  struct flock request = {};
  request.l_type = type;
  request.l_whence = SEEK_SET;
  request.l_start = 0;
  request.l_len = 0;  // to the end, however long the file grows
  return RetryOnInterrupt([&] { return fcntl(descriptor, F_SETLK, &request); }) == 0;
}

// A lock file of ours gets exactly the lock file's mode, whatever the
// creation mask, and so does one left more open by an earlier version:
// whoever can open it can hold a lock that keeps every request out.
void RestrictToOwner(int descriptor) {
  struct stat status;
  if (fstat(descriptor, &status) != 0 || status.st_uid != geteuid()) return;
  if ((status.st_mode & 07777) != kLockFileMode) (void)fchmod(descriptor, kLockFileMode);
}

}  // namespace

InterProcessLock::InterProcessLock(const char* path)
    : descriptor_(RetryOnInterrupt(
          [&] { return open(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kLockFileMode); })) {
  if (descriptor_ < 0) throw InterProcessLockCreateError();
  RestrictToOwner(descriptor_);
}

InterProcessLock::~InterProcessLock() {
  Unlock();
  close(descriptor_);
}

bool InterProcessLock::Lock() {
  held_ = SetWholeFileLock(descriptor_, F_WRLCK);
  return held_;
}

void InterProcessLock::Unlock() {
  if (held_ && SetWholeFileLock(descriptor_, F_UNLCK)) held_ = false;
}

TallicorLock& TallicorLock::The() {
  static TallicorLock instance;
  return instance;
}

TallicorLock::~TallicorLock() { Unlock(); }

bool TallicorLock::Lock() {
  if (lockHandle != nullptr) return false;
  try {
    lockHandle = std::make_unique<InterProcessLock>(TallicorLockFilePath());
  } catch (const InterProcessLockCreateError&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (lockHandle->Lock()) return true;
  Unlock();
  return false;
}

void TallicorLock::Unlock() { lockHandle.reset(); }

const char* TallicorLockFilePath() {
  static const std::string path = std::string(kAgentRequestDirectoryPath) + "/lockfile";
  return path.c_str();
}
