/*
 * Implements FileLocation over a URL. The location takes a path string from the URL once, caches
 * it, and answers file-system questions with stat, lstat or MacFileInfo on that path. New files go
 * through CreateAndOpenFile, which refuses any existing name and checks the parent first. Special
 * folders are limited to the temporary folder.
 */
#include "Files/Mac/FileLocation.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "Files/FileErrors.h"
#include "Files/Mac/FileDescriptor.h"
#include "Files/Mac/FileResults.h"
#include "Files/Mac/MacFileInfo.h"
#include "Platform/Interrupts.h"
#include "Platform/StringGlue.h"

namespace MacintoshPlatform {

namespace {

FileName MakeName(ConstData text) {
  FileName name;
  name.Set(text, StringEncoding::kUTF8);
  return name;
}

const char kDefaultTemporaryFolderPath[] = "/tmp";

// The host's temporary folder: TMPDIR when it is an absolute path naming a
// directory, as the host's own tools take it, else the fixed default.
std::string TemporaryFolderPath() {
  const char* const tmpdir = std::getenv("TMPDIR");
  struct stat status;
  // A relative TMPDIR, or one naming a file or nothing, falls back to "/tmp".
  if (tmpdir != nullptr && tmpdir[0] == '/' &&
      RetryOnInterrupt([&] { return ::stat(tmpdir, &status); }) == 0 && S_ISDIR(status.st_mode)) {
    return tmpdir;
  }
  return kDefaultTemporaryFolderPath;
}

}  // namespace

FileLocation::FileLocation(const FileLocation& parent, const FileName& name) {
  // An empty parent has no URL to append to, so it is rejected before the component is built.
  if (parent.IsEmpty()) throw InvalidParentURL();
  const AutoCFString component = MakeCFString(name.Units(), name.Length());
  url_ = CreateCopyAppendingPathComponent(parent.URL(), component.Get(), true);
}

FileLocation::FileLocation(const FileLocation& parent, const char* name)
    : FileLocation(parent, ConstData(name)) {}

FileLocation::FileLocation(const FileLocation& parent, ConstData name)
    : FileLocation(parent, MakeName(name)) {}

FileLocation FileLocation::Parent() const {
  if (IsEmpty()) throw EmptyFileLocationError();
  if (IsRoot()) throw RootHasNoParent();
  return FileLocation(CreateCopyDeletingLastPathComponent(URL()));
}

// An empty location gives false from here and from the next two checks instead of throwing.
bool FileLocation::Exists() const { return !IsEmpty() && MacFileInfo(*this).Exists(); }

bool FileLocation::IsFile() const {
  if (IsEmpty()) return false;
  const MacFileInfo info(*this);
  return info.Exists() && !info.IsDirectory();
}

bool FileLocation::IsDirectory() const { return !IsEmpty() && MacFileInfo(*this).IsDirectory(); }

bool FileLocation::IsSymLink() const {
  if (!Exists()) throw FileNotFoundError(*this, 0);
  struct stat status;
  const std::string& path = POSIXPath();
  // lstat looks at the link itself, not its target; a failed lstat answers false rather than
  // throwing.
  if (RetryOnInterrupt([&] { return ::lstat(path.c_str(), &status); }) != 0) return false;
  return S_ISLNK(status.st_mode);
}

bool FileLocation::IsAlias() const {
  if (!Exists()) throw FileNotFoundError(*this, 0);
  return false;
}

bool FileLocation::IsRoot() const { return !IsEmpty() && url_->IsRoot(); }

FileName FileLocation::Name() const {
  const std::string& path = POSIXPath();
  // The name is what follows the last slash, or the whole path when there is none: "/a/b.txt"
  // gives "b.txt".
  const size_t slash = path.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  return MakeName(ConstData(path.data() + start, static_cast<uint32_t>(path.size() - start)));
}

const std::string& FileLocation::POSIXPath() const {
  // An empty path_ marks "not yet computed", so the URL's path is fetched and length-checked on
  // the first call only.
  if (path_.empty()) {
    if (IsEmpty() || url_->Path().size() >= kMaxPathSize) throw FullPathFailed();
    path_ = url_->Path();
  }
  return path_;
}

void FileLocation::POSIXPath(char* buffer, size_t size) const {
  const std::string& path = POSIXPath();
  // The buffer must hold the path and its terminating null: "/tmp" needs a size of at least 5.
  if (buffer == nullptr || path.size() >= size) throw FullPathFailed();
  std::memcpy(buffer, path.c_str(), path.size() + 1);
}

bool FileLocation::Equal(const FileLocation& other) const {
  if (url_.Get() == other.url_.Get()) return true;  // the same object, or both empty
  if (IsEmpty() || other.IsEmpty()) return false;
  // Past the shortcut, two locations are equal only when their path strings are equal, not when
  // different strings lead to one file.
  return url_->Path() == other.url_->Path();
}

FSRef FileLocation::ParentReference() const { return MakeFSRef(Parent().URL()); }

FileLocation FileLocation::ResolveAliasFile() const {
  if (!Exists()) throw FileNotFoundError(*this, 0);
  return *this;
}

FSRef FileLocation::CreateFile(const FileCreatingInfo& info) const {
  // The descriptor is held only long enough for fstat; it closes when file goes out of scope at
  // return.
  const FileDescriptor file = CreateAndOpenFile(*this, O_WRONLY, info);
  struct stat status;
  if (RetryOnInterrupt([&] { return ::fstat(file.Get(), &status); }) != 0) {
    throw FileCreateFailed(*this, 0);
  }
  return FSRef{POSIXPath(), status.st_dev, status.st_ino, status.st_mode};
}

FileDescriptor CreateAndOpenFile(const FileLocation& location, int access,
                                 const FileCreatingInfo& info) {
  const std::string& path = location.POSIXPath();
  struct stat status;
  // lstat is used so that an existing name, even a link to nothing, is refused before anything is
  // made.
  if (RetryOnInterrupt([&] { return ::lstat(path.c_str(), &status); }) == 0) {
    throw FileExists(location, 0);
  }
  (void)location.ParentReference();  // CFURLGetFSRefFailed for a missing directory
  const bool exactPermissions = (info.which & CatalogInfo::kPermissions) != 0;
  // Without the permissions bit, the file gets 0666 less the process's creation mask.
  const mode_t mode = exactPermissions ? info.catalog.permissions : 0666;
  // O_EXCL never follows a link; O_NOFOLLOW says so to every reader too.
  FileDescriptor file(RetryOnInterrupt([&] {
    return ::open(path.c_str(), access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  }));
  if (!file.IsOpen()) {
    switch (FileResultFromErrno(errno)) {
      case FileResult::kDuplicateName:  // made by someone else since the look above
      case FileResult::kFileLocked:
      case FileResult::kFileOpenForWriting:
        throw FileExists(location, 0);
      case FileResult::kFileNotFound:
      case FileResult::kDirectoryNotFound:
        throw CFURLGetFSRefFailed();
      default:
        throw FileCreateFailed(location, 0);
    }
  }
  if (exactPermissions &&
      RetryOnInterrupt([&] { return ::fchmod(file.Get(), info.catalog.permissions); }) != 0) {
    throw FileCreateFailed(location, 0);
  }
  return file;
}

FileLocation MakeFileLocation(ConstData text, StringEncoding encoding, URLPathStyle style) {
  const AutoCFString path = MakeCFString(text, encoding);
  return FileLocation(MakeURLFromFileSystemPath(path.Get(), style, true));
}

FileLocation MakeFileLocation(uint32_t folderType, int16_t /*domain*/, bool /*create*/) {
  // The system keeps its temporary folder in place; it is never made here,
  // where a wrong mode would open it to everyone.
  if (folderType != kTemporaryItemsFolderType &&
      folderType != kTemporaryItemsClearedAtRestartFolderType) {
    throw CannotCreateSpecialFolder();
  }
  // Domain and create are unused; both temporary kinds resolve to the same TMPDIR-or-/tmp folder.
  const std::string path = TemporaryFolderPath();
  const FileLocation folder =
      MakeFileLocation(ConstData(path), StringEncoding::kUTF8, URLPathStyle::kPOSIX);
  // A TMPDIR that vanished since it was checked, or a missing /tmp, throws rather than giving a
  // location that is not a folder.
  if (!folder.IsDirectory()) throw CannotCreateSpecialFolder();
  return folder;
}

}  // namespace MacintoshPlatform
