#include "Files/FileLoop.h"

#include <string>

#include "Files/ReadFile.h"
#include "Streams/ChecksumReceiver.h"

namespace {

// The schedule of setting a time: its own, shorter than that of the file
// operations, and with no failure passed on early.
constexpr FileRetrySchedule kModificationTimeRetrySchedule{8, 16, false};

}  // namespace

uint32_t FileItem::Checksum() const {
  ChecksumReceiver checksum;
  ReadFile(Location(), checksum, 0);
  return checksum.Value();
}

void FileItem::SetModificationTimeWithRetry(Instant instant, const FileRetryLog& log) const {
  const FileLocation location = Location();
  RunWithRetry(
      kModificationTimeRetrySchedule, [&] { SetModificationTime(instant); }, "SetModificationTime",
      &location, nullptr, log);
}

FileLoop::FileLoop(const FileLocation& directory, VelmarFileType type) { Start(directory, type); }

void FileLoop::Start(const FileLocation& directory, VelmarFileType type) {
  directory.RequireNonEmpty();
  const char* const extension = AdviceFileTypes::ExtensionOfType(type);
  if (extension == nullptr) {
    Base::Start(FileLocation(), nullptr);  // a listing of nothing: finished at once
    return;
  }
  Base::Start(directory, (std::string("*") + extension).c_str());
}

const FileItem& FileLoop::operator*() const {
  item_ = Current();
  return item_;
}
