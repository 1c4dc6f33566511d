// The operations that change the file system: creating, deleting, copying
// and moving, the locked and executable state, and the free space of a
// volume.
//
// Every operation checks its locations with RequireNonEmpty() first, so an
// empty location fails with EmptyFileLocationError (CalculateFreeSpace
// alone passes it on). Failures are thrown with code 0; which classes carry
// the path is said with each operation. "Force" operations make a state
// true whatever was there before. Each WithRetry form runs its plain form
// on the schedule of Files/FileRetry.h and is logged under the plain form's
// name.
//
// Trees are deleted and copied without ever following a symbolic link met
// inside them (see Files/Mac/FileTrees.h); a link is deleted or copied as
// a link.
#ifndef KVE_FILES_FILE_OPERATIONS_H
#define KVE_FILES_FILE_OPERATIONS_H

#include <cstdint>

#include "Files/CreatingInfo.h"
#include "Files/FileLocation.h"
#include "Files/FileRetry.h"

// ---- creating ----

// An empty file. FileExists with the path when anything is there (a link
// included) or the file is locked or busy; CFURLGetFSRefFailed when the
// parent directory is missing; FileCreateFailed with the path otherwise.
void CreateFile(const FileLocation& location, const FileCreatingInfo& info);
// An empty directory. DirectoryExists without the path when anything is
// there, with it when locked or busy; CFURLGetFSRefFailed when the parent
// directory is missing; DirectoryCreateFailed with the path otherwise.
void CreateDirectory(const FileLocation& location, const DirectoryCreatingInfo& info);
// CreateDirectory, content with anything already there (also a file).
void ForceDirectoryExistence(const FileLocation& location,
                             const DirectoryCreatingInfo& info = DirectoryCreatingInfo());
// A directory at location, making missing ancestors first. FileFoundError
// with its path for the first object on the way that is not a directory.
void CreateDirectoryTree(const FileLocation& location);
// A new directory that every local user may use (permissions 0777).
// DirectoryExists when anything is there already.
void CreateDirectoryForUserAppAccess(const FileLocation& location);

// ---- deleting ----

// Deletes the object itself (a link, never its target; a directory only
// when empty). FileNotFoundError when nothing is there, DirectoryNotEmpty,
// FileLockError, or FileDeleteFailed; all with the path.
void DeleteFile(const FileLocation& location);
// As DeleteFile, with DirectoryNotFoundError when nothing is there.
void DeleteDirectory(const FileLocation& location);
// As DeleteFile, where nothing there is success.
void ForceNonexistence(const FileLocation& location);
// Deletes everything inside the directory at location, which stays.
// DirectoryNotFoundError with the path unless a directory is there;
// nothing is deleted when location is a link to one. Errors part way as
// MacintoshPlatform::DeleteDirectoryContents.
void DeleteContents(const FileLocation& location);
// DeleteContents, then DeleteFile: the directory and all in it.
void DeleteRecursive(const FileLocation& location);
// Nothing when nothing is at location; otherwise DeleteRecursive.
void ForceDeleteRecursive(const FileLocation& location);
// Nothing when nothing is at location; otherwise DeleteContents.
void ForceDeleteContents(const FileLocation& location);

// ---- copying and moving; target is the location the object will have ----

// Copies a file, a link (as a link) or a directory with its tree.
// FileNotFoundError with the source's path when nothing is there;
// EmptyFileLocationError when the target's directory is missing;
// FileFoundError with the target's path when something is there;
// FileCopyFailed for a failing copy.
void CopyFile(const FileLocation& source, const FileLocation& target);
// Makes the target not exist (ForceNonexistence), then copies.
// CFURLGetFSRefFailed when nothing is at the source.
void ForceCopyFile(const FileLocation& source, const FileLocation& target);
// Copies the entries of the source directory into the target directory
// (made with its ancestors when missing), directories by this procedure,
// links to directories left out, everything else by CopyFile under the
// retry schedule. DirectoryNotFoundError with the source's path unless it
// is a directory.
void CopyDirectoryContents(const FileLocation& source, const FileLocation& target);
// Moves and renames in one step; across volumes by copying, then deleting
// the source. FileNotFoundError with the source's path when nothing is
// there, without a path when the target's directory is missing;
// FileFoundError with the target's path when something is there;
// FileMoveFailed for a failing move.
void MoveFile(const FileLocation& source, const FileLocation& target);
// As MoveFile, with whatever is at the target replaced. A file (or link)
// there is replaced in the same step as the move, so the target's name is
// never missing, not even for a moment and not after a crash; a directory
// there is deleted first (DirectoryNotEmpty unless empty).
// EmptyFileLocationError when the target's directory is missing.
void ForceMoveFile(const FileLocation& source, const FileLocation& target);

// ---- state and space ----

// Sets or clears the object's locked flag; whether it is locked afterwards
// (false when nothing is there). No object is ever locked on this system.
bool SetFileReadOnly(const FileLocation& location, bool readOnly);
// Adds execute permission for all (less the file-creation mask's bits) or
// takes it away, on what location leads to. FileIOError with the path and
// the system's error number when that fails. Reads the mask by setting it,
// so no other thread may create files meanwhile.
void SetFileExecutable(const FileLocation& location, bool executable);
// Free bytes on the volume of the object at location (an empty location
// too is passed on). CFURLGetFSRefFailed when nothing is there; the
// system's failure as an OSError.
uint64_t CalculateFreeSpace(const FileLocation& location);

// ---- retrying forms ----

void ForceDeleteRecursiveWithRetry(const FileLocation& location, const FileRetryLog& log);
void ForceDeleteContents(const FileLocation& location, const FileRetryLog& log);
void ForceNonexistenceWithRetry(const FileLocation& location, const FileRetryLog& log);
void DeleteFileWithRetry(const FileLocation& location, const FileRetryLog& log);
void DeleteDirectoryWithRetry(const FileLocation& location, const FileRetryLog& log);
void ForceCopyFileWithRetry(const FileLocation& source, const FileLocation& target,
                            const FileRetryLog& log);
void ForceMoveFileWithRetry(const FileLocation& source, const FileLocation& target,
                            const FileRetryLog& log);
void CopyFileWithRetry(const FileLocation& source, const FileLocation& target,
                       const FileRetryLog& log);
void MoveFileWithRetry(const FileLocation& source, const FileLocation& target,
                       const FileRetryLog& log);
void ForceDirectoryExistenceWithInfoWithRetry(const FileLocation& location,
                                              const DirectoryCreatingInfo& info,
                                              const FileRetryLog& log);
void ForceDirectoryExistenceWithRetry(const FileLocation& location, const FileRetryLog& log);
void CreateDirectoryWithRetry(const FileLocation& location, const DirectoryCreatingInfo& info,
                              const FileRetryLog& log);
void CreateFileWithRetry(const FileLocation& location, const FileCreatingInfo& info,
                         const FileRetryLog& log);

#endif
