// The request lock: an advisory whole-file write lock on "lockfile" in the
// agent's request directory, held from a successful open of a request to its
// close so that two callers on one machine never interleave their exchanges.
// POSIX record locks belong to the process, so the lock also ends when the
// process ends, however it ends.
#ifndef KVE_TALLICOR_TALLICOR_LOCK_H
#define KVE_TALLICOR_TALLICOR_LOCK_H

// The lock file could not be opened or created.
class InterProcessLockCreateError {};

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

#endif
