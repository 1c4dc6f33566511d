#include "Files/FileOperations.h"

#include <string>

#include "Files/FileErrors.h"
#include "Files/Mac/FileOperations.h"
#include "Files/Mac/FileResults.h"
#include "Files/Mac/FileTrees.h"
#include "Files/Mac/MacFileInfo.h"
#include "Platform/StringGlue.h"

namespace {

using MacintoshPlatform::DuplicateMode;
using MacintoshPlatform::FileResult;
using MacintoshPlatform::MacFileInfo;

void RequireNonEmpty(const FileLocation& a, const FileLocation& b) {
  a.RequireNonEmpty();
  b.RequireNonEmpty();
}

// Removes the object described by info, which exists.
void DeleteExisting(const FileLocation& location, const MacFileInfo& info) {
  switch (MacintoshPlatform::DeleteObject(location)) {
    case FileResult::kNoError:
      return;
    case FileResult::kBusy:
    case FileResult::kDirectoryNotEmpty:
      throw DirectoryNotEmpty(location, 0);
    default:
      if (info.IsLocked()) throw FileLockError(location, 0);
      throw FileDeleteFailed(location, 0);
  }
}

// The source, and the directory the target is to be in, can be referenced;
// Failure is thrown when either cannot.
template <class Failure>
FileLocation RequireReferences(const FileLocation& source, const FileLocation& target) {
  try {
    (void)MakeFSRef(source.URL());
    (void)target.ParentReference();
    return target.Parent();
  } catch (const CFURLGetFSRefFailed&) {
    throw Failure();
  } catch (const RootHasNoParent&) {
    throw Failure();
  }
}

// Moves what the checks of MoveFile or ForceMoveFile have let through.
void MoveChecked(const FileLocation& source, const FileLocation& target, bool replace) {
  const int32_t result = MacintoshPlatform::MoveRenameObject(source, target, replace);
  if (result == FileResult::kNoError) return;
  if (result != FileResult::kDifferentVolumes) throw FileMoveFailed();
  // Across volumes: a copy, then the source goes. The copy walks the
  // source's tree without following its links; a link is moved as a link.
  if (MacintoshPlatform::IsDirectoryItself(source)) {
    MacintoshPlatform::CopyObject(source, target, DuplicateMode::kFail);
    DeleteRecursive(source);
  } else {
    MacintoshPlatform::CopyObject(source, target,
                                  replace ? DuplicateMode::kReplace : DuplicateMode::kFail);
    ForceNonexistence(source);
  }
}

using MacintoshPlatform::DirectoryHandle;
using EntryKind = DirectoryHandle::EntryKind;

// CopyFile for the entry called name of source, through the open
// directories.
void CopyEntry(const DirectoryHandle& source, const DirectoryHandle& target,
               const std::string& name, const FileLocation& from, const FileLocation& to) {
  if (source.KindOf(name) == EntryKind::kMissing) throw FileNotFoundError(from, 0);
  if (target.KindOf(name) != EntryKind::kMissing) throw FileFoundError(to, 0);
  source.CopyEntry(name, target);
}

// The directory called name in target, made when missing. Anything else
// there, a link to a directory too, is FileFoundError.
DirectoryHandle TargetDirectory(const DirectoryHandle& target, const std::string& name,
                                const FileLocation& location) {
  if (target.KindOf(name) == EntryKind::kMissing) (void)target.MakeDirectory(name);
  DirectoryHandle directory(target, name);
  if (!directory.IsOpen()) throw FileFoundError(location, 0);
  return directory;
}

// The entries of source into target: directories by this procedure, links
// to directories left out, the rest by CopyFile under the retry schedule.
// Every entry is reached through its open parent, so no link on the way is
// ever followed.
void CopyEntries(const DirectoryHandle& source, const DirectoryHandle& target) {
  for (const std::string& name : source.EntryNames()) {
    FileLocation from;
    FileLocation to;
    try {
      from = source.Location().Child(ConstData(name));
      to = target.Location().Child(ConstData(name));
    } catch (const OSError&) {
      throw;                                // a platform result code ends the copy
    } catch (const DebuggableException&) {  // no location can carry the name
      continue;
    }
    switch (source.KindOf(name)) {
      case EntryKind::kMissing:  // gone since the listing
      case EntryKind::kLinkToDirectory:
        break;
      case EntryKind::kDirectory: {
        const DirectoryHandle directory(source, name);
        if (directory.IsOpen()) CopyEntries(directory, TargetDirectory(target, name, to));
        break;
      }
      case EntryKind::kOther:
        RunWithRetry(
            kFileOperationRetrySchedule, [&] { CopyEntry(source, target, name, from, to); },
            "CopyFile", &from, &to, FileRetryLog());
        break;
    }
  }
}

}  // namespace

// ---- creating ----

void CreateFile(const FileLocation& location, const FileCreatingInfo& info) {
  (void)location.RequireNonEmpty().Base::CreateFile(info);
}

void CreateDirectory(const FileLocation& location, const DirectoryCreatingInfo& info) {
  (void)MacintoshPlatform::CreateDirectory(location.RequireNonEmpty(), info);
}

void ForceDirectoryExistence(const FileLocation& location, const DirectoryCreatingInfo& info) {
  try {
    CreateDirectory(location, info);
  } catch (const DirectoryExists&) {
  }
}

void CreateDirectoryTree(const FileLocation& location) {
  const MacFileInfo info(location.RequireNonEmpty());
  if (info.Exists()) {
    if (info.IsDirectory()) return;
    throw FileFoundError(location, 0);
  }
  if (!location.IsRoot()) CreateDirectoryTree(location.Parent());
  ForceDirectoryExistence(location);
}

// The directory already belongs to the user who made it; there is no group
// of all local users here to hand it to, so the permissions alone open it.
// Every user may add entries, but the sticky bit keeps each user's entries
// from being removed or renamed by the others, as for any shared directory.
void CreateDirectoryForUserAppAccess(const FileLocation& location) {
  CreateDirectory(location, DirectoryCreatingInfo());
  (void)MacintoshPlatform::SetDirectoryPermissions(location, 01777);
}

// ---- deleting ----

void DeleteFile(const FileLocation& location) {
  const MacFileInfo info(location.RequireNonEmpty());
  if (!info.Exists()) throw FileNotFoundError(location, 0);
  DeleteExisting(location, info);
}

void DeleteDirectory(const FileLocation& location) {
  const MacFileInfo info(location.RequireNonEmpty());
  if (!info.Exists()) throw DirectoryNotFoundError(location, 0);
  DeleteExisting(location, info);
}

void ForceNonexistence(const FileLocation& location) {
  const MacFileInfo info(location.RequireNonEmpty());
  if (info.Exists()) DeleteExisting(location, info);
}

void DeleteContents(const FileLocation& location) {
  if (!location.RequireNonEmpty().IsDirectory()) throw DirectoryNotFoundError(location, 0);
  if (location.IsSymLink()) return;
  MacintoshPlatform::DeleteDirectoryContents(location);
}

void DeleteRecursive(const FileLocation& location) {
  DeleteContents(location);
  DeleteFile(location);
}

void ForceDeleteRecursive(const FileLocation& location) {
  if (location.RequireNonEmpty().Exists()) DeleteRecursive(location);
}

void ForceDeleteContents(const FileLocation& location) {
  if (location.RequireNonEmpty().Exists()) DeleteContents(location);
}

// ---- copying and moving ----

void CopyFile(const FileLocation& source, const FileLocation& target) {
  RequireNonEmpty(source, target);
  if (!source.Exists()) throw FileNotFoundError(source, 0);
  (void)RequireReferences<EmptyFileLocationError>(source, target);
  if (target.Exists()) throw FileFoundError(target, 0);
  MacintoshPlatform::CopyObject(source, target, DuplicateMode::kFail);
}

void ForceCopyFile(const FileLocation& source, const FileLocation& target) {
  RequireNonEmpty(source, target);
  (void)MakeFSRef(source.URL());
  ForceNonexistence(target);
  MacintoshPlatform::CopyObject(source, target, DuplicateMode::kReplace);
}

void CopyDirectoryContents(const FileLocation& source, const FileLocation& target) {
  RequireNonEmpty(source, target);
  if (!source.IsDirectory()) throw DirectoryNotFoundError(source, 0);
  CreateDirectoryTree(target);
  const DirectoryHandle from(source);
  const DirectoryHandle to(target);
  if (!from.IsOpen()) throw DirectoryNotFoundError(source, 0);
  if (!to.IsOpen()) throw DirectoryNotFoundError(target, 0);
  CopyEntries(from, to);
}

void MoveFile(const FileLocation& source, const FileLocation& target) {
  RequireNonEmpty(source, target);
  if (!source.Exists()) throw FileNotFoundError(source, 0);
  (void)RequireReferences<FileNotFoundError>(source, target);
  if (target.Exists()) throw FileFoundError(target, 0);
  MoveChecked(source, target, false);
}

void ForceMoveFile(const FileLocation& source, const FileLocation& target) {
  RequireNonEmpty(source, target);
  if (!source.Exists()) throw FileNotFoundError(source, 0);
  (void)RequireReferences<EmptyFileLocationError>(source, target);
  // One step replaces anything but a directory, and a directory only by
  // another; where it cannot, the old object goes first.
  if (target.Exists() && (MacintoshPlatform::IsDirectoryItself(target) ||
                          MacintoshPlatform::IsDirectoryItself(source))) {
    ForceNonexistence(target);
  }
  MoveChecked(source, target, true);
}

// ---- state and space ----

bool SetFileReadOnly(const FileLocation& location, bool readOnly) {
  MacFileInfo info(location.RequireNonEmpty());
  if (!info.Exists()) return false;
  if (readOnly) {
    Lock(info);
  } else {
    Unlock(info);
  }
  return info.IsLocked();
}

void SetFileExecutable(const FileLocation& location, bool executable) {
  const int error =
      MacintoshPlatform::ChangeExecutePermission(location.RequireNonEmpty(), executable);
  if (error != 0) throw FileIOError(ConstData(location.POSIXPath()), error);
}

uint64_t CalculateFreeSpace(const FileLocation& location) {
  return MacintoshPlatform::FreeSpace(location);
}

// ---- retrying forms ----

void ForceDeleteRecursiveWithRetry(const FileLocation& location, const FileRetryLog& log) {
  if (!location.RequireNonEmpty().Exists()) return;
  RetryOneFileFunc(DeleteRecursive, "DeleteRecursive", location, log);
}

void ForceDeleteContents(const FileLocation& location, const FileRetryLog& log) {
  if (!location.RequireNonEmpty().Exists()) return;
  RetryOneFileFunc(DeleteContents, "DeleteContents", location, log);
}

void ForceNonexistenceWithRetry(const FileLocation& location, const FileRetryLog& log) {
  RetryOneFileFunc(ForceNonexistence, "ForceNonexistence", location, log);
}

void DeleteFileWithRetry(const FileLocation& location, const FileRetryLog& log) {
  RetryOneFileFunc(DeleteFile, "DeleteFile", location, log);
}

void DeleteDirectoryWithRetry(const FileLocation& location, const FileRetryLog& log) {
  RetryOneFileFunc(DeleteDirectory, "DeleteDirectory", location, log);
}

void ForceCopyFileWithRetry(const FileLocation& source, const FileLocation& target,
                            const FileRetryLog& log) {
  RetryTwoFileFunc(ForceCopyFile, "ForceCopyFile", source, target, log);
}

void ForceMoveFileWithRetry(const FileLocation& source, const FileLocation& target,
                            const FileRetryLog& log) {
  RetryTwoFileFunc(ForceMoveFile, "ForceMoveFile", source, target, log);
}

void CopyFileWithRetry(const FileLocation& source, const FileLocation& target,
                       const FileRetryLog& log) {
  RetryTwoFileFunc(CopyFile, "CopyFile", source, target, log);
}

void MoveFileWithRetry(const FileLocation& source, const FileLocation& target,
                       const FileRetryLog& log) {
  RetryTwoFileFunc(MoveFile, "MoveFile", source, target, log);
}

void ForceDirectoryExistenceWithInfoWithRetry(const FileLocation& location,
                                              const DirectoryCreatingInfo& info,
                                              const FileRetryLog& log) {
  RetryOneFileFuncWithDirInfo(ForceDirectoryExistence, "ForceDirectoryExistenceWithInfo", location,
                              info, log);
}

void ForceDirectoryExistenceWithRetry(const FileLocation& location, const FileRetryLog& log) {
  RetryOneFileFuncWithDirInfo(ForceDirectoryExistence, "ForceDirectoryExistence", location,
                              DirectoryCreatingInfo(), log);
}

void CreateDirectoryWithRetry(const FileLocation& location, const DirectoryCreatingInfo& info,
                              const FileRetryLog& log) {
  RetryOneFileFuncWithDirInfo(CreateDirectory, "CreateDirectory", location, info, log);
}

void CreateFileWithRetry(const FileLocation& location, const FileCreatingInfo& info,
                         const FileRetryLog& log) {
  RunWithRetry(
      kFileOperationRetrySchedule, [&] { CreateFile(location, info); }, "CreateFile", &location,
      nullptr, log);
}
