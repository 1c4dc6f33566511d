#include "Files/Mac/FileResults.h"

#include <cerrno>

#include "Files/FileErrors.h"

namespace MacintoshPlatform {

// Host error number       condition                       why
// ----------------------  ------------------------------  --------------------------------
// ENOSPC, EDQUOT          volume full                     no room, for everyone or for us
// ENAMETOOLONG            bad name                        the system refuses the name
// ENOENT                  file not found
// ENOTDIR                 directory not found             a component of the path is no
//                                                         directory
// EROFS                   volume locked by software       a read-only mount is a setting
// EBUSY, ETXTBSY          file already open for writing   in use by the system or running
// EACCES, EPERM           access denied                   FilePermissionError in every
//                                                         table, as a refusal should be
// ELOOP                   access denied                   opens for writing never follow a
//                                                         link at the last component; a
//                                                         link met there is a refusal
// ENOTEMPTY               directory not empty
// EEXIST                  duplicate name                  (not empty when removing a
//                                                         directory)
// EISDIR                  not a file
// EXDEV                   different volumes
// anything else           itself
int32_t FileResultFromErrno(int error) {
  switch (error) {
    case 0:
      return FileResult::kNoError;
    case ENOSPC:
    case EDQUOT:
      return FileResult::kVolumeFull;
    case ENAMETOOLONG:
      return FileResult::kBadName;
    case ENOENT:
      return FileResult::kFileNotFound;
    case ENOTDIR:
      return FileResult::kDirectoryNotFound;
    case EROFS:
      return FileResult::kVolumeSoftwareLocked;
    case EBUSY:
    case ETXTBSY:
      return FileResult::kFileOpenForWriting;
    case EACCES:
    case EPERM:
    case ELOOP:
      return FileResult::kAccessDenied;
    case ENOTEMPTY:
      return FileResult::kDirectoryNotEmpty;
    case EEXIST:
      return FileResult::kDuplicateName;
    case EISDIR:
      return FileResult::kNotAFile;
    case EXDEV:
      return FileResult::kDifferentVolumes;
    default:
      return error;
  }
}

int32_t FileResultFromRemoveErrno(int error) {
  return error == EEXIST ? FileResult::kDirectoryNotEmpty : FileResultFromErrno(error);
}

namespace {

using Thrower = void (*)(int32_t code);

// A class of the FileIOError family or a marker: the code is not kept.
template <class Error>
[[noreturn]] void Plain(int32_t) {
  throw Error();
}

// A class of the FileError family: carries the code.
template <class Error>
[[noreturn]] void Coded(int32_t code) {
  throw Error(code);
}

struct Row {
  int32_t code;
  // Indexed by FileErrorColumn: file info, reading path, reader, writer.
  Thrower byColumn[4];
};

constexpr Row kRows[] = {
    {FileResult::kVolumeFull,
     {Coded<FileError>, Plain<DiskFullError>, Plain<FileIOError>, Plain<DiskFullError>}},
    {FileResult::kBadName,
     {Plain<BadFileNameError>, Plain<BadFileNameError>, Plain<FileIOError>, Plain<FileIOError>}},
    {FileResult::kEndOfFile,
     {Coded<FileError>, Plain<FileIOError>, Plain<EndOfFileError>, Plain<EndOfFileError>}},
    {FileResult::kFileNotFound,
     {Plain<FileNotFoundError>, Plain<FileNotFoundError>, Plain<FileIOError>, Plain<FileIOError>}},
    {FileResult::kVolumeHardwareLocked,
     {Coded<HardwareVolumeLockError>, Plain<FileIOError>, Plain<FileIOError>,
      Plain<HardwareVolumeLockedError>}},
    {FileResult::kFileLocked,
     {Plain<FileLockError>, Plain<FileLockError>, Plain<FileLockError>, Plain<FileLockError>}},
    {FileResult::kVolumeSoftwareLocked,
     {Coded<SoftwareVolumeLockError>, Plain<FileIOError>, Plain<FileIOError>,
      Plain<SoftwareVolumeLockedError>}},
    {FileResult::kFileOpenForWriting,
     {Coded<FileError>, Plain<FileBusyError>, Plain<FileIOError>, Plain<FileIOError>}},
    {FileResult::kPermissionDenied,
     {Coded<FileError>, Plain<FilePermissionError>, Plain<FileIOError>, Plain<FileIOError>}},
    {FileResult::kDirectoryNotFound,
     {Plain<DirectoryNotFoundError>, Plain<DirectoryNotFoundError>, Plain<FileIOError>,
      Plain<FileIOError>}},
    {FileResult::kAccessDenied,
     {Plain<FilePermissionError>, Plain<FilePermissionError>, Plain<FilePermissionError>,
      Plain<FilePermissionError>}},
};

constexpr Row kAnyOtherCode = {
    0, {Coded<FileError>, Plain<FileIOError>, Plain<FileIOError>, Plain<FileIOError>}};

const Row& RowOf(int32_t code) {
  for (const Row& row : kRows) {
    if (row.code == code) return row;
  }
  return kAnyOtherCode;
}

}  // namespace

void ThrowFileResult(FileErrorColumn column, int32_t code) {
  if (code == FileResult::kNoError) return;
  RowOf(code).byColumn[static_cast<int>(column)](code);
}

}  // namespace MacintoshPlatform
