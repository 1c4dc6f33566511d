/*
 * Move assignment and closing for the owned descriptor.
 */
#include "Files/Mac/FileDescriptor.h"

#include <unistd.h>

#include <cerrno>

namespace MacintoshPlatform {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  // Without this check, a self-move would close the descriptor and then keep -1.
  if (this != &other) {
    Close();
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

int FileDescriptor::Close() noexcept {
  const int descriptor = std::exchange(descriptor_, -1);
  if (descriptor == -1 || ::close(descriptor) == 0 || errno == EINTR) return 0;
  return errno;
}

}  // namespace MacintoshPlatform
