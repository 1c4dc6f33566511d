// The platform's file-system result codes and the tables that turn them into
// error classes.
//
// The layer speaks in result codes, one per condition, and never in host
// error numbers: FileResultFromErrno is the one place where the host's errno
// values become conditions. Which class a condition is thrown as then depends
// on the object that met it (its column below), exactly as the classes were
// chosen on the system the codes come from.
#ifndef KVE_FILES_MAC_FILE_RESULTS_H
#define KVE_FILES_MAC_FILE_RESULTS_H

#include <cstdint>

namespace MacintoshPlatform {

struct FileResult {
  static constexpr int32_t kNoError = 0;
  static constexpr int32_t kVolumeFull = -34;
  static constexpr int32_t kBadName = -37;
  static constexpr int32_t kEndOfFile = -39;
  static constexpr int32_t kFileNotFound = -43;
  static constexpr int32_t kVolumeHardwareLocked = -44;
  static constexpr int32_t kFileLocked = -45;
  static constexpr int32_t kVolumeSoftwareLocked = -46;
  // Also what deleting a directory that still has entries gave.
  static constexpr int32_t kBusy = -47;
  static constexpr int32_t kDuplicateName = -48;
  static constexpr int32_t kFileOpenForWriting = -49;
  static constexpr int32_t kPermissionDenied = -54;
  static constexpr int32_t kDirectoryNotFound = -120;
  static constexpr int32_t kNotAFile = -1302;
  static constexpr int32_t kDifferentVolumes = -1303;
  static constexpr int32_t kAccessDenied = -5000;
  static constexpr int32_t kDirectoryNotEmpty = -5007;
};

// The condition of a host error number (the table is beside the code). An
// error number without a condition of its own is returned unchanged: it is
// positive, so it can never be taken for one of the codes above, and it is
// what a FileError then carries.
int32_t FileResultFromErrno(int error);
// The same for the error of removing a directory, which may report a
// directory that still has entries as EEXIST instead of ENOTEMPTY.
int32_t FileResultFromRemoveErrno(int error);

// The objects that meet result codes, each with its own table.
enum class FileErrorColumn { kFileInfo, kReadingPath, kReader, kWriter };

// Returns for kNoError and throws the column's class for every other code.
// Classes of the FileIOError family are thrown with code 0 and no path,
// those of the FileError family with the code.
void ThrowFileResult(FileErrorColumn column, int32_t code);

}  // namespace MacintoshPlatform

#endif
