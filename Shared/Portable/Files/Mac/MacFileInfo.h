// The information record of the object at one location, read at one moment.
//
// A symbolic link is described by what it leads to, as the file system's
// own references do; a link that leads nowhere is described as itself, so
// that it still exists and can be removed. Identity is the device and inode
// of what was described.
#ifndef KVE_FILES_MAC_MAC_FILE_INFO_H
#define KVE_FILES_MAC_MAC_FILE_INFO_H

#include <sys/stat.h>

#include <cstdint>

#include "Platform/URLGlue.h"

namespace MacintoshPlatform {

class FileLocation;

class MacFileInfo {
 public:
  // Bits of NodeFlags().
  static constexpr uint16_t kLockedFlag = 0x0001;  // never set by this system
  static constexpr uint16_t kDirectoryFlag = 0x0010;

  // A record of nothing.
  MacFileInfo() = default;
  // Never throws for an object that is missing or cannot be read: the record
  // then does not exist. FullPathFailed for an empty location.
  explicit MacFileInfo(const FileLocation& location);

  bool Exists() const { return exists_; }
  const FSRef& Reference() const { return reference_; }
  uint16_t NodeFlags() const { return nodeFlags_; }
  bool IsDirectory() const { return exists_ && (nodeFlags_ & kDirectoryFlag) != 0; }
  bool IsLocked() const { return exists_ && (nodeFlags_ & kLockedFlag) != 0; }
  dev_t Volume() const { return status_.st_dev; }
  ino_t NodeID() const { return status_.st_ino; }
  // The rest of the record: times, length, permissions, owner.
  const struct stat& Status() const { return status_; }

  // Returns for 0; throws the class this record's table gives every other
  // result code (Files/Mac/FileResults.h).
  static void ThrowError(int32_t code);

  // Same object: both exist with the same identity. A record of nothing is
  // equal to nothing, itself included.
  friend bool operator==(const MacFileInfo& a, const MacFileInfo& b);
  friend bool operator!=(const MacFileInfo& a, const MacFileInfo& b) { return !(a == b); }

 private:
  friend void Lock(MacFileInfo& info);
  friend void Unlock(MacFileInfo& info);

  bool exists_ = false;
  FSRef reference_;
  uint16_t nodeFlags_ = 0;
  struct stat status_ {};
};

// Set or clear the locked flag of an existing object. No object can be
// locked on this system: the write of the flag always fails, and as a failed
// write leaves the record as it was, Lock changes nothing.
void Lock(MacFileInfo& info);
void Unlock(MacFileInfo& info);

}  // namespace MacintoshPlatform

#endif
