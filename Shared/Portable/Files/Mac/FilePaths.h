// Open files and the readers and writers over them.
//
// A path object holds one open file, a plain descriptor, and closes it when
// it goes; it is never copied. Readers and writers name their position on
// every call (pread, pwrite), so several of them over one path do not
// disturb each other; none of them owns or closes the path.
//
// Every open here is close-on-exec, so no program this one starts inherits
// a file. Opens for writing never follow a symbolic link at the last
// component of the path: a link planted where a file is written (say in a
// directory other users can write to) must not redirect a write made with
// our rights; such an open fails with FilePermissionError naming the path,
// and the link's target is left alone. Only regular files are opened: a
// directory is NotAFileError, and so is anything else that is no file (a
// pipe, a device), which is opened without waiting and refused at once.
#ifndef KVE_FILES_MAC_FILE_PATHS_H
#define KVE_FILES_MAC_FILE_PATHS_H

#include <cstdint>

#include "Files/Mac/CreatingInfo.h"
#include "Files/Mac/FileDescriptor.h"
#include "Files/Mac/FileLocation.h"
#include "Streams/DataReader.h"
#include "Streams/DataReceiver.h"
#include "Text/ConstData.h"

class FileRetryLog;

namespace MacintoshPlatform {

// One file open for reading, or closed.
class FileReadingPath {
 public:
  // Asks an open for reading not to follow a symbolic link at the last
  // component of the path, for a file that another process hands over in a
  // shared directory: whoever plants a link there must not make us read,
  // or even touch, its target. The link is NotAFileError, as a pipe or a
  // device is, and the target's access time stays as it was.
  struct NoLinkFollowed {};

  FileReadingPath() = default;
  // OpenExisting(location).
  explicit FileReadingPath(const FileLocation& location);
  FileReadingPath(const FileLocation& location, NoLinkFollowed);
  FileReadingPath(const FileReadingPath&) = delete;
  FileReadingPath& operator=(const FileReadingPath&) = delete;
  // Closes an open file; an error of that close is lost (Close() reports it).
  ~FileReadingPath() = default;

  // FileNotFoundError (no path) for a missing file, NotAFileError for a
  // directory, and the platform's other errors by this object's table. A
  // file already open is closed once the new one is open; a failed open
  // leaves it open.
  void OpenExisting(const FileLocation& location);
  void OpenExisting(const FileLocation& location, NoLinkFollowed);

  // Closed afterwards in any case; the error of the close is thrown. Closing
  // a closed path does nothing.
  void Close();
  bool IsOpen() const { return file_.IsOpen(); }
  // The descriptor, -1 when closed.
  int Handle() const { return file_.Get(); }
  // The file's current length; FileNotOpenError when closed.
  uint64_t Length() const;

  // Returns for 0; throws this object's class for every other result code.
  static void ThrowError(int32_t code);

 protected:
  // Takes over an open file, closing the one held before.
  void Adopt(FileDescriptor file);
  void CloseQuietly() { file_.Close(); }

 private:
  FileDescriptor file_;
};

// One file open for reading and writing. The opening modes:
//                          existing file            missing file
//   OpenExisting           opened, content kept     FileNotFoundError
//   OpenNew                FileExists (with path)   created empty, opened
//   OpenExistingOrNew      opened, content kept     created empty, opened
//   OpenNewOrAsNew         opened, cut to length 0  created empty, opened
// A directory is NotAFileError (for OpenNew it already exists: FileExists).
// Where the file is to be created in a missing directory, the error is
// CFURLGetFSRefFailed, as for FileLocation::CreateFile.
class FileWritingPath : public FileReadingPath {
 public:
  struct OpenExistingFile {};
  struct OpenNewFile {};
  struct OpenExistingFileOrNewFile {};
  struct OpenNewFileOrAsNewFile {};

  FileWritingPath() = default;
  explicit FileWritingPath(const FileLocation& location);
  FileWritingPath(const FileLocation& location, OpenExistingFile);
  FileWritingPath(const FileLocation& location, OpenNewFile);
  FileWritingPath(const FileLocation& location, OpenNewFile, const FileCreatingInfo& info);
  FileWritingPath(const FileLocation& location, OpenExistingFileOrNewFile);
  FileWritingPath(const FileLocation& location, OpenNewFileOrAsNewFile);

  // A file already open is closed once the new one is open, and stays open
  // when the opening fails...
  void OpenExisting(const FileLocation& location);
  void OpenNew(const FileLocation& location);
  // OpenNew, with what info asks for applied to the new file (its exact
  // permissions, say).
  void OpenNew(const FileLocation& location, const FileCreatingInfo& info);
  void OpenExistingOrNew(const FileLocation& location);
  // ...except here, where it is closed before anything else.
  void OpenNewOrAsNew(const FileLocation& location);

  // Asks the system to put the file's data on the device; errors by the
  // FileReadingPath table. FileNotOpenError when closed.
  void Flush();

  // Nothing to do on this system.
  static void FlushOnBrokenFilesystemsWithRetry(const FileLocation& location,
                                                const FileRetryLog& log);
};

// Reads an open path at explicit positions. The length is taken when the
// reader is started.
class FileReader : public DataReader {
 public:
  FileReader() = default;
  // Start(path, position).
  FileReader(const FileReadingPath& path, uint64_t position);

  // FileNotOpenError for a closed path.
  void Start(const FileReadingPath& path, uint64_t position);

  // Position 0.
  void Reset() override;
  // The position is at or past the length taken at the start.
  bool Finished() const override;
  bool Unfinished() const override;
  // As many bytes as the buffer has room for, fewer only at the end of the
  // file; the position and the cursor move over what was read. Errors by
  // this object's table; FileNotOpenError for a closed path.
  FileReader& operator>>(Buffer& buffer) override;
  // Exactly the range's length, or EndOfFileError with the position unmoved.
  FileReader& operator>>(Data range) override;

  uint64_t Position() const { return position_; }
  void SetPosition(uint64_t position) { position_ = position; }
  uint64_t Length() const { return length_; }

  static void ThrowError(int32_t code);

 private:
  const FileReadingPath* path_ = nullptr;
  uint64_t position_ = 0;
  uint64_t length_ = 0;
};

// Writes into an open writing path at explicit positions. Each call goes
// straight to the file, as one positioned write of all its bytes (repeated
// only for what a short write left): nothing is held back, so an error
// belongs to the call that met it. Streams of small pieces are written
// through FileDataSink, which gathers them into large writes.
class FileWriter : public DataWriter {
 public:
  enum EndOfFile { WritePositionEndOfFile };

  FileWriter() = default;
  FileWriter(FileWritingPath& path, uint64_t position);
  // Writing starts at the file's current length.
  FileWriter(FileWritingPath& path, EndOfFile);
  ~FileWriter() = default;

  void Start(FileWritingPath& path, uint64_t position);

  // All of the bytes at the position, which then moves past them; the file
  // grows as needed. Errors by this object's table, with the position
  // unmoved; FileNotOpenError for a closed path.
  FileWriter& operator<<(ConstData data) override;

  uint64_t Position() const { return position_; }

  static void ThrowError(int32_t code);

 private:
  FileWritingPath* path_ = nullptr;
  uint64_t position_ = 0;
};

}  // namespace MacintoshPlatform

#endif
