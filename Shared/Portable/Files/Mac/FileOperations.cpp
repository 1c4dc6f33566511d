/*
 * Carries out single file-system changes on the object a FileLocation names: making a directory,
 * removing one object, moving or renaming, changing execute permission and measuring free space.
 * Every system call goes through RetryOnInterrupt, so an interrupted call is repeated instead of
 * reported. Existence and type checks go through LinkStatus, which uses lstat, so a symbolic link
 * at the last component is looked at itself; ChangeExecutePermission and FreeSpace follow it
 * instead. Host errors become FileResult codes through FileResultFromErrno, which are then
 * returned or thrown as each function's own error classes.
 */
#include "Files/Mac/FileOperations.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

#include "Files/FileErrors.h"
#include "Files/Mac/FileDescriptor.h"
#include "Files/Mac/FileResults.h"
#include "Platform/Interrupts.h"
#include "Platform/OSError.h"

namespace MacintoshPlatform {

namespace {

// True when lstat succeeded; on false, callers such as DeleteObject read errno right after.
bool LinkStatus(const std::string& path, struct stat& status) {
  return RetryOnInterrupt([&] { return ::lstat(path.c_str(), &status); }) == 0;
}

// O_NOFOLLOW makes the open fail when the last component is a link, and O_DIRECTORY when it is
// anything but a directory, so only the directory itself is ever opened.
FileDescriptor OpenDirectoryItself(const std::string& path) {
  return FileDescriptor(RetryOnInterrupt(
      [&] { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); }));
}

// The file-creation mask, which can only be read by setting it.
mode_t CreationMask() {
  // umask returns the previous mask, so it is read by setting 0 and then put straight back; for
  // example a mask of 022 is read and restored as 022.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

bool IsDirectoryItself(const FileLocation& location) {
  struct stat status;
  return LinkStatus(location.POSIXPath(), status) && S_ISDIR(status.st_mode);
}

FSRef CreateDirectory(const FileLocation& location, const DirectoryCreatingInfo& info) {
  const std::string& path = location.POSIXPath();
  struct stat status;
  // lstat does not follow links, so anything at path, a dangling link included, counts as
  // existing.
  if (LinkStatus(path, status)) throw DirectoryExists();
  (void)location.ParentReference();  // CFURLGetFSRefFailed for a missing directory
  const bool exactPermissions = (info.which & CatalogInfo::kPermissions) != 0;
  // Mode 0777 is cut by the creation mask; exact bits, when info asks for them, are set afterwards
  // through SetDirectoryPermissions.
  if (RetryOnInterrupt([&] { return ::mkdir(path.c_str(), 0777); }) != 0) {
    switch (FileResultFromErrno(errno)) {
      case FileResult::kDuplicateName:  // made by someone else since the look above
        throw DirectoryExists();
      case FileResult::kFileLocked:
      case FileResult::kFileOpenForWriting:
        throw DirectoryExists(location, 0);
      case FileResult::kFileNotFound:
      case FileResult::kDirectoryNotFound:
        throw CFURLGetFSRefFailed();
      default:
        throw DirectoryCreateFailed(location, 0);
    }
  }
  if (exactPermissions && !SetDirectoryPermissions(location, info.catalog.permissions)) {
    throw DirectoryCreateFailed(location, 0);
  }
  // Looked at again so that the FSRef carries the new directory's device, inode and mode.
  if (!LinkStatus(path, status)) throw DirectoryCreateFailed(location, 0);
  return FSRef{path, status.st_dev, status.st_ino, status.st_mode};
}

bool SetDirectoryPermissions(const FileLocation& location, mode_t permissions) {
  // Through a descriptor of the directory itself, so that a link put in its
  // place cannot pass the permissions on to something else.
  const FileDescriptor directory = OpenDirectoryItself(location.POSIXPath());
  return directory.IsOpen() &&
         RetryOnInterrupt([&] { return ::fchmod(directory.Get(), permissions); }) == 0;
}

int32_t DeleteObject(const FileLocation& location) {
  const std::string& path = location.POSIXPath();
  struct stat status;
  if (!LinkStatus(path, status)) return FileResultFromErrno(errno);
  // lstat reports a link to a directory as a link, so it is unlinked and its target left alone;
  // rmdir errors use the remove mapping, where EEXIST means not empty.
  if (S_ISDIR(status.st_mode)) {
    if (RetryOnInterrupt([&] { return ::rmdir(path.c_str()); }) == 0) return FileResult::kNoError;
    return FileResultFromRemoveErrno(errno);
  }
  if (RetryOnInterrupt([&] { return ::unlink(path.c_str()); }) == 0) return FileResult::kNoError;
  return FileResultFromErrno(errno);
}

int32_t MoveRenameObject(const FileLocation& source, const FileLocation& target, bool replace) {
  const char* const from = source.POSIXPath().c_str();
  const char* const to = target.POSIXPath().c_str();
  int result;
  if (replace) {
    result = RetryOnInterrupt([&] { return ::rename(from, to); });
  } else {
    // The system checks that the target is free in the same step as it moves.
    result = RetryOnInterrupt(
        [&] { return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE); });
    struct stat status;
    // A file system that cannot check so: look, then move.
    if (result != 0 && errno == EINVAL && !LinkStatus(target.POSIXPath(), status)) {
      result = RetryOnInterrupt([&] { return ::rename(from, to); });
    }
  }
  return result == 0 ? FileResult::kNoError : FileResultFromErrno(errno);
}

int ChangeExecutePermission(const FileLocation& location, bool executable) {
  const std::string& path = location.POSIXPath();
  struct stat status;
  if (RetryOnInterrupt([&] { return ::stat(path.c_str(), &status); }) != 0) return errno;
  // Worked example: 0644 made executable under mask 022 gives (0644 | 0111) & ~022 = 0755; under
  // mask 077 it gives 0700; removing from 0755 gives 0644.
  const mode_t permissions = status.st_mode & 07777;
  const mode_t changed =
      executable ? (permissions | 0111) & ~CreationMask() : permissions & ~mode_t{0111};
  if (RetryOnInterrupt([&] { return ::chmod(path.c_str(), changed); }) != 0) return errno;
  return 0;
}

uint64_t FreeSpace(const FileLocation& location) {
  const FSRef reference = MakeFSRef(location.URL());
  struct statvfs volume;
  if (RetryOnInterrupt([&] { return ::statvfs(reference.path.c_str(), &volume); }) != 0) {
    ThrowRealOSError(FileResultFromErrno(errno));
  }
  // Free blocks for unprivileged use times the fragment size, e.g. 1000 blocks of 4096 bytes give
  // 4,096,000.
  return static_cast<uint64_t>(volume.f_bavail) * volume.f_frsize;
}

}  // namespace MacintoshPlatform
