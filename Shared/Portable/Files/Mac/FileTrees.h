// Deleting and copying whole directory trees.
//
// A tree is walked through descriptors of its directories: every entry is
// looked at, opened, removed or made relative to the open directory that
// holds it (fstatat, openat, unlinkat, mkdirat), and never through a link.
// A symbolic link inside the tree is removed or copied as a link; so a link
// planted in a tree being deleted or copied, even one swapped in for a
// directory while the walk goes on, can never make us delete or copy
// anything outside it.
#ifndef KVE_FILES_MAC_FILE_TREES_H
#define KVE_FILES_MAC_FILE_TREES_H

#include "Files/Mac/FileLocation.h"

namespace MacintoshPlatform {

// Deletes every entry inside the directory at location, directories with
// everything in them; the directory itself stays. Nothing is deleted when
// location is a symbolic link. FSIteratorCreateError when a directory of
// the tree cannot be opened, DirectoryNotEmpty (no path) when listing one
// fails, DirectoryDeleteFailed or FileDeleteFailed (no path) when an entry
// cannot be removed. Entries removed by someone else meanwhile are no
// failure. What was deleted before a failure stays deleted.
void DeleteDirectoryContents(const FileLocation& location);

enum class DuplicateMode {
  kFail,     // an object at the target's name fails the copy
  kReplace,  // one that is not a directory is replaced in one step
};

// Copies the object at source to target (the full location the copy gets):
// a file with its data, a link as a link, a directory with its whole tree;
// permission bits (without set-user and set-group) and times are kept. A
// directory copied into its own tree leaves out the copy itself. Other
// kinds of object (devices, pipes, sockets) are not copied. A file is
// copied under a temporary name first where the copy is to replace, so the
// target is never seen half written. FileCopyFailed (no path) for every
// failure; what was copied before it stays, except a partly written file.
void CopyObject(const FileLocation& source, const FileLocation& target, DuplicateMode mode);

}  // namespace MacintoshPlatform

#endif
