// Files and directories under names no other object uses, the system's
// temporary folder, and the per-user directory of the user interface.
//
// A unique name is the caller's prefix followed by six characters the
// system chooses while it creates the object (see Files/Mac/UniqueFiles.h),
// so the name is ours at once. Only LocationForTemporaryFile gives a name
// without an object, and with it no such promise.
#ifndef KVE_FILES_UNIQUE_FILES_H
#define KVE_FILES_UNIQUE_FILES_H

#include <cstdint>

#include "Files/FileLocation.h"

// An empty file (owner-only access) with a unique name beginning with
// prefix (null for none) in directory. The errors of
// MacintoshPlatform::CreateUniqueObject; EmptyFileLocationError.
FileLocation CreateUniqueFileLocation(const FileLocation& directory, const char* prefix);
// The same for an empty directory.
FileLocation CreateUniqueDirLocation(const FileLocation& directory, const char* prefix);
// The unique file in hint when hint is an existing directory, else beside
// hint (in its parent; RootHasNoParent for the root).
FileLocation CreateUniqueFileLocationWithHint(const FileLocation& hint, const char* prefix);
// The unique file in the temporary folder, which is made first if missing.
FileLocation CreateUniqueFileLocation(const char* prefix);

// The host's temporary folder: TMPDIR when that is an absolute path naming
// a directory, else "/tmp". DirectoryNotFoundError when there is none.
FileLocation TemporaryFileDirLocation();

// A unique name beginning with "temp" at which nothing exists: the unique
// file is made and at once deleted again. In the temporary folder, or in
// near (when it is an existing directory) or beside it.
FileLocation LocationForTemporaryFile();
FileLocation LocationForTemporaryFile(const FileLocation& near);

// CreateUniqueFileLocation(prefix), "velmar" for a null prefix. True and
// out set to the new file's location, or false with out unchanged when
// anything fails.
bool MakeTemporaryFileLocation(FileLocation& out, const char* prefix);

// The user interface's directory for user (nothing is made): the root of
// those directories, or for a non-empty user name the entry "." followed by
// the name in it. A user name no entry name can carry (one holding "/", so
// that it would lead elsewhere, say) throws the name errors of FileName.
FileLocation UISessionDefaultDirectory(const char* user);

// Nothing to do on this system.
void ForceRemoveInvalidFiles(const FileLocation& location, uint32_t count);

#endif
