// Another process holding the request lock's kind of lock (an advisory write
// lock over a whole file, taken with a plain fcntl) on a file, for tests of
// what the tool does while it is held and once it is gone.
#ifndef KVE_TALLICOR_TESTS_LOCK_HOLDER_H
#define KVE_TALLICOR_TESTS_LOCK_HOLDER_H

#include <sys/types.h>

#include <string>

class LockHolder {
 public:
  // Returns once the child has tried to take the lock (creating the file if
  // missing); Holds() says whether it got it.
  explicit LockHolder(const std::string& path);
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  ~LockHolder() { Release(); }

  bool Holds() const { return holds_; }
  pid_t Pid() const { return child_; }
  // Lets the child end, which drops the lock.
  void Release();
  // Ends the child at once.
  void Kill();

 private:
  void Reap();

  pid_t child_ = -1;
  int release_[2] = {-1, -1};
  bool holds_ = false;
};

// The process holding a write lock on the file, as another process sees it;
// 0 for none (or no such file).
pid_t LockHolderOf(const std::string& path);

#endif
