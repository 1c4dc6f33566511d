#include "Files/Mac/MacFileInfo.h"

#include "Files/Mac/FileLocation.h"
#include "Files/Mac/FileResults.h"
#include "Platform/Interrupts.h"

namespace MacintoshPlatform {

MacFileInfo::MacFileInfo(const FileLocation& location) {
  const std::string& path = location.POSIXPath();
  struct stat status;
  // A link is described by what it leads to; one that leads nowhere (or in
  // a circle) by itself.
  if (RetryOnInterrupt([&] { return ::stat(path.c_str(), &status); }) != 0 &&
      RetryOnInterrupt([&] { return ::lstat(path.c_str(), &status); }) != 0) {
    return;
  }
  exists_ = true;
  status_ = status;
  nodeFlags_ = S_ISDIR(status.st_mode) ? kDirectoryFlag : 0;
  reference_ = FSRef{path, status.st_dev, status.st_ino, status.st_mode};
}

void MacFileInfo::ThrowError(int32_t code) { ThrowFileResult(FileErrorColumn::kFileInfo, code); }

bool operator==(const MacFileInfo& a, const MacFileInfo& b) {
  return a.exists_ && b.exists_ && a.Volume() == b.Volume() && a.NodeID() == b.NodeID();
}

void Lock(MacFileInfo& /*info*/) {}

void Unlock(MacFileInfo& info) {
  info.nodeFlags_ &= static_cast<uint16_t>(~MacFileInfo::kLockedFlag);
}

}  // namespace MacintoshPlatform
