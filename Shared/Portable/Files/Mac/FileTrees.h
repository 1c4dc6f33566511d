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

#include <string>
#include <vector>

#include "Files/Mac/FileDescriptor.h"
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

// A directory held open, so that its entries are reached through it, and
// never through a link that someone puts in its place or in its path.
class DirectoryHandle {
 public:
  enum class EntryKind { kMissing, kDirectory, kLinkToDirectory, kOther };

  // The directory at location, following a link there. IsOpen() is false
  // when there is none.
  explicit DirectoryHandle(const FileLocation& location);
  // The directory called name in parent, never a link. IsOpen() is false
  // when there is none.
  DirectoryHandle(const DirectoryHandle& parent, const std::string& name);

  bool IsOpen() const { return directory_.IsOpen(); }
  // Where the directory was when it was opened, for naming it in errors.
  const FileLocation& Location() const { return location_; }

  // The names of the entries now. FSIteratorCreateError when they cannot be
  // listed, FileLoopFailed when listing fails part way.
  std::vector<std::string> EntryNames() const;
  // What the entry itself is; a link is looked through only to tell
  // whether it leads to a directory.
  EntryKind KindOf(const std::string& name) const;
  // A new directory called name, with the system's default permissions.
  // False when that fails.
  bool MakeDirectory(const std::string& name) const;
  // Copies the entry called name into target under the same name, as
  // CopyObject does without replacing.
  void CopyEntry(const std::string& name, const DirectoryHandle& target) const;

 private:
  FileDescriptor directory_;
  FileLocation location_;
};

}  // namespace MacintoshPlatform

#endif
