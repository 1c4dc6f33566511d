// Directory entries and listings; see Files/Mac/FileLoop.h for what an
// entry's record holds and how a listing goes.
#ifndef KVE_FILES_FILE_LOOP_H
#define KVE_FILES_FILE_LOOP_H

#include <cstdint>

#include "Files/FileLocation.h"
#include "Files/FileRetry.h"
#include "Files/FileTypes.h"
#include "Files/Mac/FileLoop.h"
#include "Time/Instant.h"

class FileItem : public MacintoshPlatform::FileItem {
 public:
  using Base = MacintoshPlatform::FileItem;
  FileItem() = default;
  // Implicit: the platform loop hands out its own type, taken as this one.
  // NOLINTNEXTLINE(google-explicit-constructor)
  FileItem(const Base& item) : Base(item) {}
  explicit FileItem(const FileLocation& location) : Base(location.RequireNonEmpty()) {}

  void Get(const FileLocation& location) { Base::Get(location.RequireNonEmpty()); }

  FileLocation Location() const { return Base::Location(); }

  // The CRC-32 of the file's whole content (Streams/ChecksumReceiver.h); 0
  // for an empty file. The errors of ReadFile.
  uint32_t Checksum() const;

  // SetModificationTime, tried up to 8 times with waits of 16 ms doubling
  // (2032 ms in all), every failure retried; logged as "SetModificationTime".
  void SetModificationTimeWithRetry(Instant instant, const FileRetryLog& log) const;
};

class FileLoop : public MacintoshPlatform::FileLoop {
 public:
  using Base = MacintoshPlatform::FileLoop;
  FileLoop() = default;
  FileLoop(const FileLocation& directory, const char* pattern, bool flag = false) {
    Start(directory, pattern, flag);
  }
  // Start(directory, type).
  FileLoop(const FileLocation& directory, VelmarFileType type);

  // The listing of Files/Mac/FileLoop.h; EmptyFileLocationError for an
  // empty directory location.
  void Start(const FileLocation& directory, const char* pattern, bool flag = false) {
    Base::Start(directory.RequireNonEmpty(), pattern, flag);
  }
  void WildcardStart(const FileLocation& directory, const char* pattern) {
    Start(directory, pattern);
  }

  // Keeps the names that end in the type's extension (the pattern "*" and
  // the extension: case matters). A type without an extension keeps none.
  void Start(const FileLocation& directory, VelmarFileType type);

  // The current entry, copied into this loop's own item.
  const FileItem* operator->() const { return &operator*(); }
  const FileItem& operator*() const;
  FileLoop& operator++() {
    Base::operator++();
    return *this;
  }

 private:
  mutable FileItem item_;
};

#endif
