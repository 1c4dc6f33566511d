// A place in the file system where a file or directory is or may be: a
// shared, counted reference to an absolute file URL, or none (the empty
// location). Copies share the reference, so locations are cheap to pass by
// value, and a location changes only by assignment. A location says nothing
// about whether anything exists there.
//
// Paths are the URL's canonical absolute POSIX paths in UTF-8 (see
// Platform/PlatformURL.h): "/" is the root, no other path ends in "/", and
// "." and ".." never appear in them. A link at the end of a path is never
// resolved by the location itself.
#ifndef KVE_FILES_MAC_FILE_LOCATION_H
#define KVE_FILES_MAC_FILE_LOCATION_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "Files/Mac/CreatingInfo.h"
#include "Files/Mac/FileDescriptor.h"
#include "Files/Mac/FileName.h"
#include "Platform/PlatformString.h"
#include "Platform/URLGlue.h"
#include "Text/ConstData.h"

namespace MacintoshPlatform {

class FileLocation {
 public:
  // A path with its terminating zero byte must fit in this many bytes.
  static constexpr size_t kMaxPathSize = 1024;

  FileLocation() = default;
  explicit FileLocation(AutoCFURL url) : url_(std::move(url)) {}
  // The entry called name inside parent; InvalidParentURL for an empty
  // parent, and the URL-making error for a name that is empty, "." or "..".
  FileLocation(const FileLocation& parent, const FileName& name);
  // The name is made from UTF-8 text first, with the errors of FileName::Set.
  FileLocation(const FileLocation& parent, const char* name);
  FileLocation(const FileLocation& parent, ConstData name);

  bool IsEmpty() const { return !url_; }
  CFURLRef URL() const { return url_.Get(); }

  FileLocation Child(const FileName& name) const { return FileLocation(*this, name); }
  FileLocation Child(const char* name) const { return FileLocation(*this, name); }
  FileLocation Child(ConstData name) const { return FileLocation(*this, name); }
  // RootHasNoParent for the root, EmptyFileLocationError for the empty location.
  FileLocation Parent() const;
  template <class Name>
  FileLocation Sibling(const Name& name) const {
    return Parent().Child(name);
  }

  // False for the empty location and where nothing exists; a link counts as
  // existing even when it leads nowhere.
  bool Exists() const;
  // What the information record says: a link is taken as what it leads to.
  bool IsFile() const;
  bool IsDirectory() const;
  // Whether the object itself is a symbolic link; FileNotFoundError with the
  // path when nothing exists here.
  bool IsSymLink() const;
  // There are no alias files here: false, or FileNotFoundError as IsSymLink.
  bool IsAlias() const;
  bool IsLink() const { return IsSymLink() || IsAlias(); }
  bool IsRoot() const;

  // The last component; IllegalFileNameLength for the root.
  FileName Name() const;
  // Kept after the first call. FullPathFailed for the empty location and a
  // path too long for kMaxPathSize.
  const std::string& POSIXPath() const;
  // The path and its zero byte into buffer; FullPathFailed when they do not fit.
  void POSIXPath(char* buffer, size_t size) const;

  // Both empty, or the same path byte for byte (no link is resolved).
  bool Equal(const FileLocation& other) const;

  // A reference to the directory this location is in; CFURLGetFSRefFailed
  // when nothing exists there.
  FSRef ParentReference() const;
  // The location an alias file leads to: the location itself, as there are
  // none; FileNotFoundError with the path when nothing exists here.
  FileLocation ResolveAliasFile() const;

  // Makes an empty file here and returns its reference. FileExists with the
  // path when anything exists here (a link included, which is never
  // followed), CFURLGetFSRefFailed when the parent directory is missing,
  // FileCreateFailed with the path for any other failure.
  FSRef CreateFile(const FileCreatingInfo& info) const;

 private:
  AutoCFURL url_;
  mutable std::string path_;  // empty until POSIXPath() is first asked for
};

// Makes an empty file at location and opens it with access (O_WRONLY or
// O_RDWR) in the same step, so that nothing can be put in its place between
// the two. The errors are those of FileLocation::CreateFile.
FileDescriptor CreateAndOpenFile(const FileLocation& location, int access,
                                 const FileCreatingInfo& info);

// The same for a general byte text: the bytes are decoded with encoding and
// taken as a POSIX path, an absolute one as it is and a relative one below
// the current directory. CFStringCreateError for bytes not valid in the
// encoding; the URL-making error for an empty text or one holding a 0.
FileLocation MakeFileLocation(ConstData text, StringEncoding encoding, URLPathStyle style);

// The special folders of the system, by the platform's folder type code.
constexpr uint32_t kTemporaryItemsFolderType = 0x74656D70;                  // 'temp'
constexpr uint32_t kTemporaryItemsClearedAtRestartFolderType = 0x666C6E74;  // 'flnt'
// Domains a folder is looked for in; one system volume here.
constexpr int16_t kOnSystemDisk = -32768;

// The folder of folderType: both temporary-item folders are the host's
// temporary folder here, TMPDIR when that is an absolute path naming a
// directory, else "/tmp".
// CannotCreateSpecialFolder for any other type, or when the folder does not
// exist and cannot be made.
FileLocation MakeFileLocation(uint32_t folderType, int16_t domain, bool create);

}  // namespace MacintoshPlatform

#endif
