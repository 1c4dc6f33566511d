// The system calls under the portable file operations (Files/FileOperations.h):
// making a directory, removing one object, moving, permissions and free
// space. Whole trees are in Files/Mac/FileTrees.h.
//
// A symbolic link met at the last component of a path is worked on itself,
// never its target, except where a function says so.
#ifndef KVE_FILES_MAC_FILE_OPERATIONS_H
#define KVE_FILES_MAC_FILE_OPERATIONS_H

#include <sys/types.h>

#include <cstdint>

#include "Files/Mac/CreatingInfo.h"
#include "Files/Mac/FileLocation.h"
#include "Platform/URLGlue.h"

namespace MacintoshPlatform {

// Whether the object itself at location is a directory (a link to one is not).
bool IsDirectoryItself(const FileLocation& location);

// Makes an empty directory at location and returns its reference.
// DirectoryExists without a path when anything is there already (a link
// included), CFURLGetFSRefFailed when the parent directory is missing,
// DirectoryExists with the path for a locked or busy result, and
// DirectoryCreateFailed with the path for any other failure.
FSRef CreateDirectory(const FileLocation& location, const DirectoryCreatingInfo& info);

// Gives the directory at location exactly these permission bits, whatever
// the creation mask; a link there is refused. False when that fails.
bool SetDirectoryPermissions(const FileLocation& location, mode_t permissions);

// Removes the object at location: a file or link itself, a directory only
// when it is empty. Returns the result code (FileResult), 0 for success.
int32_t DeleteObject(const FileLocation& location);

// Moves the object at source to target in one step, within one volume. With
// replace an object at target other than a directory is replaced in the
// same step, so that the target's name is never missing; without it an
// object at target is never touched. Returns the result code, 0 for
// success and kDifferentVolumes where the move would cross volumes.
int32_t MoveRenameObject(const FileLocation& source, const FileLocation& target, bool replace);

// Execute permission for owner, group and others added (then the creation
// mask's bits taken away) or removed, on what location leads to. Returns
// 0 or the system's error number.
int ChangeExecutePermission(const FileLocation& location, bool executable);

// Free bytes for us on the volume that holds what location leads to.
// CFURLGetFSRefFailed when nothing is there; the system's failure as an
// OSError.
uint64_t FreeSpace(const FileLocation& location);

}  // namespace MacintoshPlatform

#endif
