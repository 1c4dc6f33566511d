// Lowers the process's file size limit for the life of the object, so that
// code under test meets a volume that fills up: a write that would take a
// file past the limit writes what fits and then fails with EFBIG. SIGXFSZ,
// which the system raises along with that failure, is ignored meanwhile.
#ifndef KVE_TESTING_SCOPED_FILE_SIZE_LIMIT_H
#define KVE_TESTING_SCOPED_FILE_SIZE_LIMIT_H

#include <signal.h>
#include <sys/resource.h>

class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes);
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;
  ~ScopedFileSizeLimit();

 private:
  rlimit previous_{};
  struct sigaction previousAction_ {};
};

#endif
