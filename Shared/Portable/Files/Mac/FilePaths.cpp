#include "Files/Mac/FilePaths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "Files/FileErrors.h"
#include "Files/Mac/FileResults.h"
#include "Platform/Interrupts.h"

namespace MacintoshPlatform {

namespace {

// Every open of this layer. O_NONBLOCK keeps the open of a pipe from waiting
// for a writer; only regular files are kept, where it has no effect.
constexpr int kCommonFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
constexpr int kReadingFlags = O_RDONLY | kCommonFlags;
constexpr int kReadingNoLinkFlags = kReadingFlags | O_NOFOLLOW;
constexpr int kWritingFlags = O_RDWR | O_NOFOLLOW | kCommonFlags;

// The result code of the last failed system call.
int32_t LastResult() { return FileResultFromErrno(errno); }

FileDescriptor Open(const FileLocation& location, int flags) {
  const std::string& path = location.POSIXPath();
  return FileDescriptor(RetryOnInterrupt([&] { return ::open(path.c_str(), flags, 0666); }));
}

// The error of an open that failed, by the FileReadingPath table; a link
// that an open for writing would not follow is named.
[[noreturn]] void ThrowOpenError(const FileLocation& location, int flags) {
  const int error = errno;
  const int32_t result = FileResultFromErrno(error);
  if (result == FileResult::kNotAFile) throw NotAFileError();
  if (error == ELOOP && (flags & O_NOFOLLOW) != 0) {
    // Reading, a link is one more thing that is no file; writing, the
    // refusal names where the write was to go.
    if ((flags & O_ACCMODE) == O_RDONLY) throw NotAFileError();
    throw FilePermissionError(location, 0);
  }
  // Where the file was to be created, a missing directory is what
  // FileLocation::CreateFile reports for it.
  if ((flags & O_CREAT) != 0 &&
      (result == FileResult::kFileNotFound || result == FileResult::kDirectoryNotFound)) {
    throw CFURLGetFSRefFailed();
  }
  FileReadingPath::ThrowError(result);
  throw FileIOError();  // not reached: the table throws for every error
}

// Before an open that is to read: the open of a device may act on it (a
// tape rewinds, a terminal becomes the controlling one), so only a regular
// file gets that far. The open takes the type again from what it opened.
// Where no link is to be followed, the link itself is looked at.
void RequireRegularFile(const FileLocation& location, int flags) {
  const char* const path = location.POSIXPath().c_str();
  struct stat status;
  const bool linkItself = (flags & O_NOFOLLOW) != 0;
  if (RetryOnInterrupt(
          [&] { return linkItself ? ::lstat(path, &status) : ::stat(path, &status); }) != 0) {
    ThrowOpenError(location, flags);
  }
  if (!S_ISREG(status.st_mode)) throw NotAFileError();
}

FileDescriptor OpenRegularFile(const FileLocation& location, int flags) {
  FileDescriptor file = Open(location, flags);
  if (!file.IsOpen()) ThrowOpenError(location, flags);
  struct stat status;
  if (RetryOnInterrupt([&] { return ::fstat(file.Get(), &status); }) != 0) {
    FileReadingPath::ThrowError(LastResult());
  }
  if (!S_ISREG(status.st_mode)) throw NotAFileError();
  return file;
}

int RequireOpen(const FileReadingPath* path) {
  if (path == nullptr || !path->IsOpen()) throw FileNotOpenError();
  return path->Handle();
}

// Reads until count bytes are in or the file ends; returns how many came.
uint32_t ReadAt(int file, uint64_t position, unsigned char* into, uint32_t count) {
  uint32_t done = 0;
  while (done < count) {
    const ssize_t got = RetryOnInterrupt([&] {
      return ::pread(file, into + done, count - done, static_cast<off_t>(position + done));
    });
    if (got < 0) FileReader::ThrowError(LastResult());
    if (got == 0) break;
    done += static_cast<uint32_t>(got);
  }
  return done;
}

void WriteAt(int file, uint64_t position, ConstData data) {
  uint32_t done = 0;
  while (done < data.Length()) {
    const ssize_t put = RetryOnInterrupt([&] {
      return ::pwrite(file, data.Start() + done, data.Length() - done,
                      static_cast<off_t>(position + done));
    });
    if (put < 0) FileWriter::ThrowError(LastResult());
    // A write that takes nothing and reports no error has met a full volume.
    if (put == 0) FileWriter::ThrowError(FileResult::kVolumeFull);
    done += static_cast<uint32_t>(put);
  }
}

}  // namespace

FileReadingPath::FileReadingPath(const FileLocation& location) { OpenExisting(location); }

FileReadingPath::FileReadingPath(const FileLocation& location, NoLinkFollowed) {
  OpenExisting(location, NoLinkFollowed());
}

void FileReadingPath::OpenExisting(const FileLocation& location) {
  RequireRegularFile(location, kReadingFlags);
  Adopt(OpenRegularFile(location, kReadingFlags));
}

void FileReadingPath::OpenExisting(const FileLocation& location, NoLinkFollowed) {
  RequireRegularFile(location, kReadingNoLinkFlags);
  Adopt(OpenRegularFile(location, kReadingNoLinkFlags));
}

void FileReadingPath::Close() {
  if (const int error = file_.Close()) ThrowError(FileResultFromErrno(error));
}

uint64_t FileReadingPath::Length() const {
  const int file = RequireOpen(this);
  struct stat status;
  if (RetryOnInterrupt([&] { return ::fstat(file, &status); }) != 0) ThrowError(LastResult());
  return static_cast<uint64_t>(status.st_size);
}

void FileReadingPath::ThrowError(int32_t code) {
  ThrowFileResult(FileErrorColumn::kReadingPath, code);
}

void FileReadingPath::Adopt(FileDescriptor file) { file_ = std::move(file); }

FileWritingPath::FileWritingPath(const FileLocation& location) { OpenExisting(location); }

FileWritingPath::FileWritingPath(const FileLocation& location, OpenExistingFile) {
  OpenExisting(location);
}

FileWritingPath::FileWritingPath(const FileLocation& location, OpenNewFile) { OpenNew(location); }

FileWritingPath::FileWritingPath(const FileLocation& location, OpenNewFile,
                                 const FileCreatingInfo& info) {
  OpenNew(location, info);
}

FileWritingPath::FileWritingPath(const FileLocation& location, OpenExistingFileOrNewFile) {
  OpenExistingOrNew(location);
}

FileWritingPath::FileWritingPath(const FileLocation& location, OpenNewFileOrAsNewFile) {
  OpenNewOrAsNew(location);
}

void FileWritingPath::OpenExisting(const FileLocation& location) {
  Adopt(OpenRegularFile(location, kWritingFlags));
}

void FileWritingPath::OpenNew(const FileLocation& location) {
  OpenNew(location, FileCreatingInfo());
}

void FileWritingPath::OpenNew(const FileLocation& location, const FileCreatingInfo& info) {
  Adopt(CreateAndOpenFile(location, O_RDWR, info));
}

void FileWritingPath::OpenExistingOrNew(const FileLocation& location) {
  Adopt(OpenRegularFile(location, kWritingFlags | O_CREAT));
}

void FileWritingPath::OpenNewOrAsNew(const FileLocation& location) {
  CloseQuietly();
  Adopt(OpenRegularFile(location, kWritingFlags | O_CREAT | O_TRUNC));
}

void FileWritingPath::Flush() {
  const int file = RequireOpen(this);
  if (RetryOnInterrupt([&] { return ::fsync(file); }) != 0) ThrowError(LastResult());
}

void FileWritingPath::FlushOnBrokenFilesystemsWithRetry(const FileLocation&, const FileRetryLog&) {}

FileReader::FileReader(const FileReadingPath& path, uint64_t position) { Start(path, position); }

void FileReader::Start(const FileReadingPath& path, uint64_t position) {
  RequireOpen(&path);
  length_ = path.Length();
  path_ = &path;
  position_ = position;
}

void FileReader::Reset() { position_ = 0; }

bool FileReader::Finished() const { return position_ >= length_; }

bool FileReader::Unfinished() const { return !Finished(); }

FileReader& FileReader::operator>>(Buffer& buffer) {
  const uint32_t got = ReadAt(RequireOpen(path_), position_, buffer.Cursor(), buffer.Space());
  position_ += got;
  buffer.Advance(got);
  return *this;
}

FileReader& FileReader::operator>>(Data range) {
  const uint32_t got = ReadAt(RequireOpen(path_), position_, range.Start(), range.Length());
  if (got != range.Length()) throw EndOfFileError();
  position_ += got;
  return *this;
}

void FileReader::ThrowError(int32_t code) { ThrowFileResult(FileErrorColumn::kReader, code); }

FileWriter::FileWriter(FileWritingPath& path, uint64_t position) { Start(path, position); }

FileWriter::FileWriter(FileWritingPath& path, EndOfFile) { Start(path, path.Length()); }

void FileWriter::Start(FileWritingPath& path, uint64_t position) {
  path_ = &path;
  position_ = position;
}

FileWriter& FileWriter::operator<<(ConstData data) {
  WriteAt(RequireOpen(path_), position_, data);
  position_ += data.Length();
  return *this;
}

void FileWriter::ThrowError(int32_t code) { ThrowFileResult(FileErrorColumn::kWriter, code); }

}  // namespace MacintoshPlatform
