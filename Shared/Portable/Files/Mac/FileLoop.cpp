/*
 * Lists directories and reads or sets file time stamps through POSIX calls. A FileItem holds a
 * location and the record read for it in Get; its accessors throw when no record was read, and
 * time setting goes to the path through utimensat without touching the stored record.
 * FileLoop::Start collects every entry's path, device, inode and type up front, then operator++
 * checks each entry with lstat only when it is reached, builds its FileItem and applies the
 * pattern, skipping entries that fail that way.
 */
#include "Files/Mac/FileLoop.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "Files/FileErrors.h"
#include "Files/Mac/DirectoryStream.h"
#include "Files/Mac/FileDescriptor.h"
#include "Platform/Interrupts.h"
#include "Platform/StringGlue.h"

namespace MacintoshPlatform {

namespace {

Instant InstantOf(const struct timespec& time) {
  // Nanoseconds below a microsecond are dropped: tv_sec 2 and tv_nsec 1500 give 2000001
  // microseconds.
  return Instant(static_cast<int64_t>(time.tv_sec) * 1000000 + time.tv_nsec / 1000);
}

struct timespec TimespecOf(Instant instant) {
  // Rounded down, also before 1970.
  int64_t seconds = instant.Microseconds() / 1000000;
  // Division truncates toward zero, so -1500000 gives seconds -1 and remainder -500000; the step
  // below turns that into -2 and 500000.
  int64_t microseconds = instant.Microseconds() % 1000000;
  if (microseconds < 0) {
    microseconds += 1000000;
    --seconds;
  }
  struct timespec time;
  time.tv_sec = static_cast<time_t>(seconds);
  time.tv_nsec = static_cast<long>(microseconds * 1000);
  return time;
}

// UTIME_OMIT keeps that stamp unchanged, so setting one time leaves the other alone.
const struct timespec kLeaveAlone = {0, UTIME_OMIT};

// Access and modification time, in that order.
void SetTimes(const FileLocation& location, const struct timespec (&times)[2]) {
  if (RetryOnInterrupt(
          [&] { return ::utimensat(AT_FDCWD, location.POSIXPath().c_str(), times, 0); }) != 0) {
    throw FileItemError(location, 0);
  }
}

// The path of the entry called name in the directory at path.
std::string EntryPath(const std::string& directory, const char* name) {
  // Without the special case an entry of the root would get "//name".
  return (directory == "/" ? std::string() : directory) + "/" + name;
}

}  // namespace

// ---- FileItem ----

FileItem::FileItem(const FileLocation& location) { Get(location); }

void FileItem::Get(const FileLocation& location) {
  MacFileInfo info(location);
  // Checked before assigning, so a failed Get leaves the item as it was.
  if (!info.Exists()) throw FileItemError(location, 0);
  location_ = location;
  info_ = info;
}

const MacFileInfo& FileItem::RequireRecord() const {
  if (!info_.Exists()) throw FileItemError(location_, 0);
  return info_;
}

bool FileItem::IsDirectory() const { return RequireRecord().IsDirectory(); }

Instant FileItem::ModificationTime() const { return InstantOf(RequireRecord().Status().st_mtim); }

Instant FileItem::AccessTime() const { return InstantOf(RequireRecord().Status().st_atim); }

void FileItem::SetModificationTime(Instant instant) const {
  // Called only so an item of nothing throws before any system call.
  RequireRecord();
  SetTimes(location_, {kLeaveAlone, TimespecOf(instant)});
}

void FileItem::SetAccessTime(Instant instant) const {
  RequireRecord();
  SetTimes(location_, {TimespecOf(instant), kLeaveAlone});
}

bool operator==(const FileItem& a, const FileItem& b) {
  if (a.info_.Exists() && b.info_.Exists()) return a.info_ == b.info_;
  return a.location_.Equal(b.location_);
}

// ---- FileLoop ----

FileLoop::FileLoop(const FileLocation& directory, const char* pattern, bool flag) {
  Start(directory, pattern, flag);
}

void FileLoop::Start(const FileLocation& directory, const char* pattern, bool /*flag*/) {
  pattern_ = pattern == nullptr ? "" : pattern;
  finished_ = true;
  entries_.clear();
  // One before the first entry, so the first increment lands on index 0.
  index_ = -1;
  current_ = FileItem();
  if (!directory.Exists()) return;
  directory_ = directory;
  const std::string& path = directory.POSIXPath();
  FileDescriptor opened(
      RetryOnInterrupt([&] { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
  if (!opened.IsOpen()) throw FSIteratorCreateError();
  struct stat status;
  // A dirent carries the inode but not the device, so the device comes from the directory itself.
  if (RetryOnInterrupt([&] { return ::fstat(opened.Get(), &status); }) != 0) {
    throw FSIteratorCreateError();
  }
  DirectoryStream listing(std::move(opened));
  if (!listing.IsOpen()) throw FSIteratorCreateError();
  while (const struct dirent* entry = listing.Next()) {
    entries_.push_back(FSRef{EntryPath(path, entry->d_name), status.st_dev, entry->d_ino,
                             static_cast<mode_t>(DTTOIF(entry->d_type))});
  }
  // A failure part way drops the entries gathered so far, leaving the loop finished.
  if (listing.Failed()) {
    entries_.clear();
    throw FileLoopFailed();
  }
  finished_ = false;
  // May finish at once when no entry is kept.
  ++*this;
}

FileLoop& FileLoop::operator++() {
  while (!finished_) {
    if (++index_ == static_cast<int32_t>(entries_.size())) {
      finished_ = true;
      current_ = FileItem();
      break;
    }
    const FSRef& entry = entries_[static_cast<size_t>(index_)];
    struct stat status;
    // An entry gone since the listing is skipped without a report.
    if (RetryOnInterrupt([&] { return ::lstat(entry.path.c_str(), &status); }) != 0) continue;
    try {
      const FileLocation location(MakeURL(entry));
      FileItem item(location);
      // The pattern is tested only after the item is read, so unreadable entries are skipped
      // whether or not they match.
      if (!pattern_.empty() && !location.Name().MatchesWildCard(pattern_.c_str())) continue;
      current_ = item;
      break;
    } catch (const OSError&) {
      // Handlers are tried in order, so an OSError is rethrown even if it is also a
      // DebuggableException.
      throw;                                // a platform result code ends the listing
    } catch (const DebuggableException&) {  // the file, name and conversion errors
    }
  }
  return *this;
}

}  // namespace MacintoshPlatform
