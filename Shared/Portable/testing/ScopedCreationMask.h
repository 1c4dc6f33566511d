// Sets the process's file-creation mask for the life of the object and puts
// the previous one back afterwards, for tests of what code makes whatever
// the mask of whoever runs it.
#ifndef KVE_TESTING_SCOPED_CREATION_MASK_H
#define KVE_TESTING_SCOPED_CREATION_MASK_H

#include <sys/stat.h>
#include <sys/types.h>

class ScopedCreationMask {
 public:
  explicit ScopedCreationMask(mode_t mask) : previous_(umask(mask)) {}
  ScopedCreationMask(const ScopedCreationMask&) = delete;
  ScopedCreationMask& operator=(const ScopedCreationMask&) = delete;
  ~ScopedCreationMask() { umask(previous_); }

 private:
  const mode_t previous_;
};

#endif
