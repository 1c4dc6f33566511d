/*
 * Implements the request lock as a POSIX fcntl record lock over a whole file that is opened
 * without following links. It also explains afterwards why the lock could not be taken.
 * TallicorLock keeps one InterProcessLock in a file-scope pointer. Lock creates it and asks for
 * the lock without waiting, dropping it again on refusal; Unlock destroys it, which releases the
 * lock and closes the file. WhyTheLockWasNotTaken repeats the lock's steps (stat the folder, open
 * the file, ask about a conflicting lock), and DescribeLockRefusal turns the answer into a phrase.
 */
#include "TallicorLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "Platform/Interrupts.h"
#include "Platform/SystemPaths.h"
#include "TallicorDocuments.h"

namespace {

// Null whenever this process does not hold the request lock.
std::unique_ptr<InterProcessLock> lockHandle;

// F_SETLK never waits: a conflicting lock held by another process makes it fail, and the result is
// false.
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
  // Only a file owned by the effective user is changed; the 07777 mask also catches setuid, setgid
  // and sticky bits, and a failing fchmod is ignored.
  if (fstat(descriptor, &status) != 0 || status.st_uid != geteuid()) return;
  if ((status.st_mode & 07777) != kLockFileMode) (void)fchmod(descriptor, kLockFileMode);
}

}  // namespace

InterProcessLock::InterProcessLock(const char* path)
    : descriptor_(RetryOnInterrupt(
          [&] { return open(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kLockFileMode); })) {
  // Throwing leaves no object, so the destructor never sees a negative descriptor.
  if (descriptor_ < 0) throw InterProcessLockCreateError();
  RestrictToOwner(descriptor_);
}

InterProcessLock::~InterProcessLock() {
  Unlock();
  close(descriptor_);
}

bool InterProcessLock::Lock() {
  // held_ follows the last attempt, so a refused Lock leaves held_ false and Unlock then does
  // nothing.
  held_ = SetWholeFileLock(descriptor_, F_WRLCK);
  return held_;
}

void InterProcessLock::Unlock() {
  // held_ stays true when the release fails, so a later Unlock tries again.
  if (held_ && SetWholeFileLock(descriptor_, F_UNLCK)) held_ = false;
}

TallicorLock& TallicorLock::The() {
  // Made on the first call and destroyed at exit, when its destructor drops any lock still held.
  static TallicorLock instance;
  return instance;
}

TallicorLock::~TallicorLock() { Unlock(); }

bool TallicorLock::Lock() {
  // A set handle means this process holds the lock, so a second Lock is refused, not nested; fcntl
  // alone would grant it again within one process.
  if (lockHandle != nullptr) return false;
  try {
    lockHandle = std::make_unique<InterProcessLock>(TallicorLockFilePath());
  } catch (const InterProcessLockCreateError&) {
    return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (lockHandle->Lock()) return true;
  // On refusal the handle is reset, closing the file, so a set handle always means a held lock.
  Unlock();
  return false;
}

void TallicorLock::Unlock() { lockHandle.reset(); }

const char* TallicorLockFilePath() {
  // Built once and kept for the life of the process, so the returned pointer stays valid.
  static const std::string path = std::string(kAgentRequestDirectoryPath) + "/lockfile";
  return path.c_str();
}

namespace {

using Reason = LockRefusal::Reason;

// Works from the errno of the failed open. ELOOP is O_NOFOLLOW meeting a link. ENOENT without
// O_CREAT means the file is absent, so access on the folder tells whether the lock could have made
// it.
LockRefusal WhyTheLockFileDidNotOpen(int error) {
  if (error == ELOOP) return {Reason::kSymbolicLink};
  if (error != ENOENT) return {Reason::kCannotOpen, error};
  // The lock would have made the file: the folder did not let it.
  if (access(kAgentRequestDirectoryPath, W_OK | X_OK) != 0) return {Reason::kCannotCreate, errno};
  // The folder would allow creation, so the file is taken to have gone between the lock's open and
  // this one.
  return {Reason::kMissingSince};
}

}  // namespace

LockRefusal WhyTheLockWasNotTaken() {
  struct stat status;
  if (stat(kAgentRequestDirectoryPath, &status) != 0) {
    // ENOTDIR counts as no folder, since some part of the path is not a directory.
    if (errno == ENOENT || errno == ENOTDIR) return {Reason::kNoRequestDirectory};
    return {Reason::kDirectoryUnreachable, errno};
  }
  // Opened as the lock opens it, but never made.
  const int descriptor = RetryOnInterrupt(
      [] { return open(TallicorLockFilePath(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY); });
  // Opened without O_CREAT, so looking never makes the file.
  if (descriptor < 0) return WhyTheLockFileDidNotOpen(errno);
  struct flock query = {};
  query.l_type = F_WRLCK;
  query.l_whence = SEEK_SET;
  // F_GETLK asks whether a write lock over the whole file could be set, since zero l_start and
  // l_len cover all of it; when it could not, l_pid names a holder.
  const bool asked = RetryOnInterrupt([&] { return fcntl(descriptor, F_GETLK, &query); }) == 0;
  // errno is saved before close can change it.
  const int error = errno;
  close(descriptor);
  if (!asked) return {Reason::kCannotLookAt, error};
  // F_GETLK sets l_type to F_UNLCK when no lock would conflict.
  if (query.l_type != F_UNLCK) return {Reason::kHeld, 0, static_cast<long>(query.l_pid)};
  return {Reason::kReleasedSince};
}

std::string DescribeLockRefusal(const LockRefusal& refusal) {
  const std::string folder = kAgentRequestDirectoryPath;
  const std::string file = TallicorLockFilePath();
  // strerror gives the system's phrase for the error, which is left empty when the error is 0.
  const std::string because = refusal.error != 0 ? std::strerror(refusal.error) : "";
  switch (refusal.reason) {
    case Reason::kNoRequestDirectory:
      return "there is no request folder yet (" + folder +
             "); the agent makes it when it first runs";
    case Reason::kDirectoryUnreachable:
      return "the request folder " + folder + " cannot be reached (" + because + ")";
    case Reason::kCannotCreate:
      return "the lock file cannot be made in " + folder + " (" + because + ")";
    case Reason::kMissingSince:
      return "the lock file " + file + " was missing a moment ago; try again";
    case Reason::kCannotOpen:
      return "the lock file " + file + " cannot be opened (" + because + ")";
    case Reason::kSymbolicLink:
      return "the lock file " + file + " is a symbolic link, which is never followed";
    case Reason::kCannotLookAt:
      return "the lock on " + file + " cannot be looked at (" + because + ")";
    case Reason::kHeld:
      return "another process holds it (process " + std::to_string(refusal.holder) + ")";
    case Reason::kReleasedSince:
      break;
  }
  // Reached by kReleasedSince through its break, and by any value outside the enumerators.
  return "another process held it a moment ago and has let it go since; try again";
}
