/*
 * Lists a directory from an owned descriptor, skipping the dot entries and keeping the last read's
 * error.
 */
#include "Files/Mac/DirectoryStream.h"

#include <cerrno>
#include <cstring>

#include "Platform/Interrupts.h"

namespace MacintoshPlatform {

DirectoryStream::DirectoryStream(FileDescriptor directory) {
  stream_ = ::fdopendir(directory.Get());
  // On success the listing owns the descriptor; on failure the parameter still owns it and closes
  // it.
  if (stream_ != nullptr) directory.Release();
}

DirectoryStream::~DirectoryStream() {
  if (stream_ != nullptr) ::closedir(stream_);
}

const struct dirent* DirectoryStream::Next() {
  for (;;) {
    // readdir tells the end from an error only through errno.
    const struct dirent* entry = RetryOnInterrupt([&] {
      errno = 0;
      return ::readdir(stream_);
    });
    if (entry == nullptr) {
      // errno was cleared before the call, so 0 here marks the end of the listing rather than an
      // error.
      error_ = errno;
      return nullptr;
    }
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      return entry;
    }
  }
}

void DirectoryStream::Rewind() {
  error_ = 0;
  ::rewinddir(stream_);
}

}  // namespace MacintoshPlatform
