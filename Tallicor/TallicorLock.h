// The request lock: an advisory whole-file write lock on "lockfile" in the
// agent's request directory, held from a successful open of a request to its
// close so that two callers on one machine never interleave their exchanges.
// POSIX record locks belong to the process, so the lock also ends when the
// process ends, however it ends.
#ifndef KVE_TALLICOR_TALLICOR_LOCK_H
#define KVE_TALLICOR_TALLICOR_LOCK_H

#include <string>

#include "Text/DebuggableException.h"

// The lock file could not be opened or created.
class InterProcessLockCreateError : public DebuggableException {};

class InterProcessLock {
 public:
  // Opens or creates the file; a file of ours, new or found more open, gets
  // mode 0600 (kLockFileMode) whatever the creation mask. A symbolic link at
  // the last component is refused, so a link planted in a shared directory
  // cannot make us create or lock another file.
  explicit InterProcessLock(const char* path);
  InterProcessLock(const InterProcessLock&) = delete;
  InterProcessLock& operator=(const InterProcessLock&) = delete;
  ~InterProcessLock();

  // Asks for the lock without waiting; true when it was granted.
  bool Lock();
  // Releases the lock if held.
  void Unlock();

 private:
  int descriptor_;
  bool held_ = false;
};

// The one request lock of this process.
class TallicorLock {
 public:
  static TallicorLock& The();

  // True when this call took the lock; false when this process already holds
  // it, the lock file cannot be opened, or another process holds it.
  bool Lock();
  void Unlock();

 private:
  TallicorLock() = default;
  ~TallicorLock();
};

// Where the lock file lives.
const char* TallicorLockFilePath();

// Why the request lock was not taken, looked for after an open failed with
// -6 (the status says no more): the request folder and the lock file are
// examined as the lock takes them, and the lock's holder is asked for.
struct LockRefusal {
  enum class Reason {
    kNoRequestDirectory,    // the agent has never run
    kDirectoryUnreachable,  // error: stat of the request folder
    kCannotCreate,          // error: the folder does not let the lock file be made
    kMissingSince,          // no lock file now, though the folder would take one
    kCannotOpen,            // error: open of the lock file (permission, say)
    kSymbolicLink,          // a link where the lock file should be
    kCannotLookAt,          // error: asking for the lock's holder
    kHeld,                  // holder: the process that holds the lock
    kReleasedSince,         // held a moment ago, free now
  };
  Reason reason;
  int error = 0;
  long holder = 0;
};
LockRefusal WhyTheLockWasNotTaken();

// The reason as a phrase, such as "another process holds it (process 42)".
std::string DescribeLockRefusal(const LockRefusal& refusal);

#endif
