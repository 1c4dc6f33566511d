// Owns one open file descriptor, a plain int, and closes it when it goes.
// Every descriptor this layer opens lives in one from the moment it is
// opened, so that no path through an exception leaks it.
#ifndef KVE_FILES_MAC_FILE_DESCRIPTOR_H
#define KVE_FILES_MAC_FILE_DESCRIPTOR_H

#include <utility>

namespace MacintoshPlatform {

class FileDescriptor {
 public:
  FileDescriptor() = default;
  // Takes over descriptor, which may be -1 (none).
  explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
  FileDescriptor(FileDescriptor&& other) noexcept
      : descriptor_(std::exchange(other.descriptor_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  // Any error of the close is lost; Close() reports it.
  ~FileDescriptor() { Close(); }

  int Get() const { return descriptor_; }
  bool IsOpen() const { return descriptor_ != -1; }
  // Hands the descriptor to a new owner; this one holds none afterwards.
  int Release() { return std::exchange(descriptor_, -1); }

  // Forgets the descriptor first, then closes it. Returns 0, or the error
  // number of a failed close; the descriptor is gone either way, so a close
  // cut short by a signal counts as done and is never repeated.
  int Close() noexcept;

 private:
  int descriptor_ = -1;
};

}  // namespace MacintoshPlatform

#endif
