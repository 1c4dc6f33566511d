// Owns one open directory listing and closes it when it goes.
#ifndef KVE_FILES_MAC_DIRECTORY_STREAM_H
#define KVE_FILES_MAC_DIRECTORY_STREAM_H

#include <dirent.h>

#include "Files/Mac/FileDescriptor.h"

namespace MacintoshPlatform {

class DirectoryStream {
 public:
  // Lists the open directory, taking the descriptor over; IsOpen() is false
  // when that fails (the descriptor is then closed).
  explicit DirectoryStream(FileDescriptor directory);
  DirectoryStream(const DirectoryStream&) = delete;
  DirectoryStream& operator=(const DirectoryStream&) = delete;
  ~DirectoryStream();

  bool IsOpen() const { return stream_ != nullptr; }
  // The directory's descriptor, for the *at calls on its entries.
  int Descriptor() const { return ::dirfd(stream_); }

  // The next entry other than "." and "..", or null at the end or on an
  // error; Failed() tells the two apart.
  const struct dirent* Next();
  bool Failed() const { return error_ != 0; }
  // Back to the first entry; also shows entries a pass over a changing
  // directory may have missed.
  void Rewind();

 private:
  DIR* stream_ = nullptr;
  int error_ = 0;
};

}  // namespace MacintoshPlatform

#endif
