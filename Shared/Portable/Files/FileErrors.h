// Every failure of the file layer is an exception whose class says what went
// wrong; callers catch by class.
//
//  - FileIOError and its family: the usual file errors. Each carries a code
//    (0 when the thrower had none) and up to two paths, and renders them in
//    its message.
//  - Name and data-shape errors: DebuggableExceptions that carry nothing.
//  - FileError and its family: a platform result code and nothing else (they
//    derive from OSError and are no standard exceptions).
//  - Empty marker classes, where only the kind of failure matters.
//
// Which class a platform result code becomes depends on the object that met
// it; the tables are in Files/Mac/FileResults.h.
#ifndef KVE_FILES_FILE_ERRORS_H
#define KVE_FILES_FILE_ERRORS_H

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/OSError.h"
#include "Text/ConstData.h"
#include "Text/DebuggableException.h"

namespace MacintoshPlatform {
class FileLocation;
}

class FileIOError : public DebuggableException {
 public:
  FileIOError();
  explicit FileIOError(int32_t code);
  FileIOError(ConstData path, int32_t code);
  FileIOError(ConstData path1, ConstData path2, int32_t code);
  // Copies take code and paths, never the message last rendered.
  FileIOError(const FileIOError& other);
  FileIOError& operator=(const FileIOError& other);
  ~FileIOError() override;

  // The message, kept in this object until the next what() or its end. Falls
  // back to the run-time type name rather than throw, so that reading an
  // error can never hide it.
  const char* what() const noexcept override;
  // 'File error "<type>"', then ' on "<path>"' and ' and "<path>"' for the
  // paths there are, then ": Unknown error: <code as unsigned 32-bit>" for a
  // non-zero code.
  std::string MakeErrorMessage() const;
  int32_t GetCode() const;
  const std::string& FirstPath() const;
  const std::string& SecondPath() const;

 protected:
  // The location's POSIX path becomes the first path.
  FileIOError(const MacintoshPlatform::FileLocation& location, int32_t code);

 private:
  struct State;
  std::unique_ptr<State> state_;  // never null
};

// The macros take the class's name, which cannot stand in parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)

// A class of the family with only the default constructor (code 0, no path).
#define KVE_FILE_IO_ERROR(Name)     \
  class Name : public FileIOError { \
   public:                          \
    Name() = default;               \
  }

// A class of the family that can also be thrown for a location and a code.
#define KVE_FILE_IO_ERROR_AT_LOCATION(Name)                             \
  class Name : public FileIOError {                                     \
   public:                                                              \
    Name() = default;                                                   \
    Name(const MacintoshPlatform::FileLocation& location, int32_t code) \
        : FileIOError(location, code) {}                                \
  }

// NOLINTEND(bugprone-macro-parentheses)

// The object does not exist.
KVE_FILE_IO_ERROR_AT_LOCATION(FileNotFoundError);
// A directory of the path does not exist, or a directory was needed.
KVE_FILE_IO_ERROR_AT_LOCATION(DirectoryNotFoundError);
// An object exists where none may be.
KVE_FILE_IO_ERROR_AT_LOCATION(FileFoundError);
// A file to be created already exists.
KVE_FILE_IO_ERROR_AT_LOCATION(FileExists);
// A directory to be created already exists.
KVE_FILE_IO_ERROR_AT_LOCATION(DirectoryExists);
// A directory to be deleted still has entries.
KVE_FILE_IO_ERROR_AT_LOCATION(DirectoryNotEmpty);
// Access denied. Thrown with the path when an open for writing meets a
// symbolic link it will not follow.
KVE_FILE_IO_ERROR_AT_LOCATION(FilePermissionError);
// The object is locked against change.
KVE_FILE_IO_ERROR_AT_LOCATION(FileLockError);
// The file is already open for writing elsewhere.
KVE_FILE_IO_ERROR(FileBusyError);
// The volume is full.
KVE_FILE_IO_ERROR(DiskFullError);
// A read or position went past the end of the file.
KVE_FILE_IO_ERROR(EndOfFileError);
// The operation needs an open file and the path object is closed.
KVE_FILE_IO_ERROR(FileNotOpenError);
KVE_FILE_IO_ERROR_AT_LOCATION(FileCreateFailed);
KVE_FILE_IO_ERROR_AT_LOCATION(DirectoryCreateFailed);
KVE_FILE_IO_ERROR_AT_LOCATION(FileDeleteFailed);
KVE_FILE_IO_ERROR(DirectoryDeleteFailed);
KVE_FILE_IO_ERROR(FileCopyFailed);
KVE_FILE_IO_ERROR(FileMoveFailed);
// Reading or writing the information of a directory entry failed.
KVE_FILE_IO_ERROR_AT_LOCATION(FileItemError);
// A file holds more than its reader takes.
KVE_FILE_IO_ERROR_AT_LOCATION(FileTooLargeError);
// An empty location was given where a real one is needed. The retry layer
// never retries it.
KVE_FILE_IO_ERROR(EmptyFileLocationError);
KVE_FILE_IO_ERROR(RootHasNoParent);
KVE_FILE_IO_ERROR(CreateUniqueFileLocationFailed);

namespace MacintoshPlatform {
// The POSIX path of a location could not be produced.
KVE_FILE_IO_ERROR(FullPathFailed);
// A child of an empty location was asked for.
KVE_FILE_IO_ERROR(InvalidParentURL);
KVE_FILE_IO_ERROR(CannotCreateSpecialFolder);
}  // namespace MacintoshPlatform

#undef KVE_FILE_IO_ERROR
#undef KVE_FILE_IO_ERROR_AT_LOCATION

// A name holds "/" or is otherwise unusable.
class IllegalFileName : public DebuggableException {};
// A name is empty or longer than 255 units.
class IllegalFileNameLength : public DebuggableException {};
// The platform refused a name.
class BadFileNameError : public DebuggableException {};
class PrefixDoesNotMatch : public DebuggableException {};
class ExtensionDoesNotMatch : public DebuggableException {};
// A reading loop was advanced past its end.
class FileReadingLoopEndOfFileError : public DebuggableException {};

// A platform result code without a class of its own.
class FileError : public OSError {
 public:
  using OSError::OSError;
};
class FileAccessError : public FileError {
 public:
  using FileError::FileError;
};
class VolumeLockError : public FileAccessError {
 public:
  using FileAccessError::FileAccessError;
};
// Write-protected medium.
class HardwareVolumeLockError : public VolumeLockError {
 public:
  using VolumeLockError::VolumeLockError;
};
class SoftwareVolumeLockError : public VolumeLockError {
 public:
  using VolumeLockError::VolumeLockError;
};
// A file operation was asked of a directory; always carries the platform's
// "not a file" result.
class NotAFileError : public FileError {
 public:
  NotAFileError();
};

// Opening a directory for listing failed.
class FSIteratorCreateError : public DebuggableException {};

namespace MacintoshPlatform {
// Listing a directory failed part way.
class FileLoopFailed : public DebuggableException {};
// A write met a locked volume.
class HardwareVolumeLockedError : public DebuggableException {};
class SoftwareVolumeLockedError : public DebuggableException {};
}  // namespace MacintoshPlatform

#endif
