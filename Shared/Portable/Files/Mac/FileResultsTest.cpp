/*
 * Checks both mappings of the result layer: each column of ThrowFileResult against the expected
 * class for each code, and FileResultFromErrno and FileResultFromRemoveErrno against host error
 * numbers. Outcome turns whatever is thrown into one string, so each expectation is a plain string
 * comparison.
 */
#include "Files/Mac/FileResults.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <typeinfo>

#include "Files/FileErrors.h"

namespace MacintoshPlatform {
namespace {

// What ThrowFileResult throws, as "<class>" for classes that keep no code and
// "<class> <code>" for the FileError family; "returns" when nothing is thrown.
std::string Outcome(FileErrorColumn column, int32_t code) {
  try {
    ThrowFileResult(column, code);
    return "returns";
  } catch (const FileIOError& error) {
    // The FileIOError family must arrive with code 0 and no path; any data gives a separate
    // string, so such a mismatch shows up in the test output.
    if (error.GetCode() != 0 || !error.FirstPath().empty()) return "FileIOError with data";
    // The expected strings use the length-prefixed form that typeid(...).name() gives on this
    // platform, as in 13DiskFullError.
    return typeid(error).name();
  } catch (const HardwareVolumeLockError& error) {
    return "HardwareVolumeLockError " + std::to_string(error.GetCode());
  } catch (const SoftwareVolumeLockError& error) {
    return "SoftwareVolumeLockError " + std::to_string(error.GetCode());
  } catch (const FileError& error) {
    return "FileError " + std::to_string(error.GetCode());
  } catch (const HardwareVolumeLockedError&) {
    return "HardwareVolumeLockedError";
  } catch (const SoftwareVolumeLockedError&) {
    return "SoftwareVolumeLockedError";
  } catch (const DebuggableException& error) {
    return typeid(error).name();
  }
}

// Fields follow the order of FileErrorColumn: file info, reading path, reader, writer.
struct ColumnsCase {
  int32_t code;
  const char* fileInfo;
  const char* readingPath;
  const char* reader;
  const char* writer;
};

TEST(ThrowFileResultTest, EachColumnThrowsItsClassForEachCode) {
  // -36 and EIO have no row of their own and so reach kAnyOtherCode: FileError with the code in
  // the file-info column and FileIOError everywhere else. EIO passes through unchanged as a
  // positive number, which gives FileError 5.
  const ColumnsCase cases[] = {
      {0, "returns", "returns", "returns", "returns"},
      {-34, "FileError -34", "13DiskFullError", "11FileIOError", "13DiskFullError"},
      {-37, "16BadFileNameError", "16BadFileNameError", "11FileIOError", "11FileIOError"},
      {-39, "FileError -39", "11FileIOError", "14EndOfFileError", "14EndOfFileError"},
      {-43, "17FileNotFoundError", "17FileNotFoundError", "11FileIOError", "11FileIOError"},
      {-44, "HardwareVolumeLockError -44", "11FileIOError", "11FileIOError",
       "HardwareVolumeLockedError"},
      {-45, "13FileLockError", "13FileLockError", "13FileLockError", "13FileLockError"},
      {-46, "SoftwareVolumeLockError -46", "11FileIOError", "11FileIOError",
       "SoftwareVolumeLockedError"},
      {-49, "FileError -49", "13FileBusyError", "11FileIOError", "11FileIOError"},
      {-54, "FileError -54", "19FilePermissionError", "11FileIOError", "11FileIOError"},
      {-120, "22DirectoryNotFoundError", "22DirectoryNotFoundError", "11FileIOError",
       "11FileIOError"},
      {-5000, "19FilePermissionError", "19FilePermissionError", "19FilePermissionError",
       "19FilePermissionError"},
      {-36, "FileError -36", "11FileIOError", "11FileIOError", "11FileIOError"},
      {EIO, "FileError 5", "11FileIOError", "11FileIOError", "11FileIOError"},
  };
  // SCOPED_TRACE labels every failure with the code, since one loop covers all the rows.
  for (const ColumnsCase& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Outcome(FileErrorColumn::kFileInfo, c.code), c.fileInfo);
    EXPECT_EQ(Outcome(FileErrorColumn::kReadingPath, c.code), c.readingPath);
    EXPECT_EQ(Outcome(FileErrorColumn::kReader, c.code), c.reader);
    EXPECT_EQ(Outcome(FileErrorColumn::kWriter, c.code), c.writer);
  }
}

TEST(FileResultFromErrnoTest, HostErrorsBecomeConditions) {
  // EIO and EMFILE have no condition of their own and must come back unchanged.
  const struct {
    int error;
    int32_t result;
  } cases[] = {
      {0, FileResult::kNoError},
      {ENOSPC, FileResult::kVolumeFull},
      {EDQUOT, FileResult::kVolumeFull},
      {ENAMETOOLONG, FileResult::kBadName},
      {ENOENT, FileResult::kFileNotFound},
      {ENOTDIR, FileResult::kDirectoryNotFound},
      {EROFS, FileResult::kVolumeSoftwareLocked},
      {EBUSY, FileResult::kFileOpenForWriting},
      {ETXTBSY, FileResult::kFileOpenForWriting},
      {EACCES, FileResult::kAccessDenied},
      {EPERM, FileResult::kAccessDenied},
      {ELOOP, FileResult::kAccessDenied},
      {ENOTEMPTY, FileResult::kDirectoryNotEmpty},
      {EEXIST, FileResult::kDuplicateName},
      {EISDIR, FileResult::kNotAFile},
      {EXDEV, FileResult::kDifferentVolumes},
      {EIO, EIO},
      {EMFILE, EMFILE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(FileResultFromErrno(c.error), c.result);
  }
  // EEXIST, which the general mapping turns into kDuplicateName, becomes kDirectoryNotEmpty only
  // through the remove variant; other errors fall through to the general mapping, as EACCES shows.
  EXPECT_EQ(FileResultFromRemoveErrno(EEXIST), FileResult::kDirectoryNotEmpty);
  EXPECT_EQ(FileResultFromRemoveErrno(ENOTEMPTY), FileResult::kDirectoryNotEmpty);
  EXPECT_EQ(FileResultFromRemoveErrno(EACCES), FileResult::kAccessDenied);
}

}  // namespace
}  // namespace MacintoshPlatform
