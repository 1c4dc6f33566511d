// Directory entries: the record of one entry (FileItem) and the listing of a
// directory (FileLoop).
#ifndef KVE_FILES_MAC_FILE_LOOP_H
#define KVE_FILES_MAC_FILE_LOOP_H

#include <cstdint>
#include <string>
#include <vector>

#include "Files/Mac/FileLocation.h"
#include "Files/Mac/MacFileInfo.h"
#include "Platform/URLGlue.h"
#include "Time/Instant.h"

namespace MacintoshPlatform {

// A location and the information record read for it: a snapshot, which
// changes only when it is read again with Get.
class FileItem {
 public:
  // An item of nothing.
  FileItem() = default;
  // Get(location).
  explicit FileItem(const FileLocation& location);

  // Reads the record. FileItemError with the path when nothing is there;
  // the item is then left as it was.
  void Get(const FileLocation& location);

  const FileLocation& Location() const { return location_; }
  const MacFileInfo& Info() const { return info_; }
  // The record's directory flag. Like the time stamps, FileItemError with
  // the path for an item of nothing.
  bool IsDirectory() const;
  Instant ModificationTime() const;
  Instant AccessTime() const;

  // Set the time on the object (on what a link leads to, as the record
  // describes); the record keeps what it read. FileItemError with the path
  // for an item of nothing and when the system refuses.
  void SetModificationTime(Instant instant) const;
  void SetAccessTime(Instant instant) const;

  // Both records exist: the same object. Otherwise: equal locations.
  friend bool operator==(const FileItem& a, const FileItem& b);
  friend bool operator!=(const FileItem& a, const FileItem& b) { return !(a == b); }

 private:
  const MacFileInfo& RequireRecord() const;

  FileLocation location_;
  MacFileInfo info_;
};

// The entries of one directory as they were when the loop was started, in
// the order the system gives them, hidden names included, "." and ".."
// never. Each entry is read only when the loop gets to it: entries gone
// meanwhile, and entries that cannot be read or named, are skipped without
// a report.
//
//   for (FileLoop loop(directory, "*.log"); !loop.Finished(); ++loop) ...
class FileLoop {
 public:
  // Finished, as it has not started.
  FileLoop() = default;
  // Start(directory, pattern, flag).
  FileLoop(const FileLocation& directory, const char* pattern, bool flag = false);

  // Lists the directory, keeping the entries whose names match pattern
  // (FileName::MatchesWildCard); a null pattern keeps every entry. The flag
  // has no effect. Nothing at directory: finished at once.
  // FSIteratorCreateError when it cannot be listed (a file, say),
  // FileLoopFailed when listing fails part way; the loop is finished then.
  void Start(const FileLocation& directory, const char* pattern, bool flag = false);
  void WildcardStart(const FileLocation& directory, const char* pattern) {
    Start(directory, pattern);
  }

  // Whether there is no current entry.
  bool Finished() const { return finished_; }
  // The current entry; an item of nothing once finished.
  const FileItem& Current() const { return current_; }
  // On to the next entry that is kept, or to finished.
  FileLoop& operator++();

 private:
  FileLocation directory_;
  bool finished_ = true;
  std::string pattern_;  // empty: every entry
  std::vector<FSRef> entries_;
  int32_t index_ = -1;  // of the current entry in entries_
  FileItem current_;
};

}  // namespace MacintoshPlatform

#endif
