/*
 * Makes files and directories under unique names by passing a directory and prefix to
 * MacintoshPlatform::CreateUniqueObject, and picks the directories those names go in. The
 * prefix-only form picks the temporary folder, creates it if needed, then uses the directory form.
 * The hint forms reduce a hint to a directory with DirectoryFromHint. LocationForTemporaryFile
 * makes a "temp" file and removes it again, so it returns a name with nothing at it that anyone
 * may take afterwards.
 */
#include "Files/UniqueFiles.h"

#include <string>

#include "Files/FileErrors.h"
#include "Files/FileOperations.h"
#include "Files/Mac/MacFileInfo.h"
#include "Files/Mac/UniqueFiles.h"
#include "Platform/SystemPaths.h"

namespace {

using MacintoshPlatform::UniqueObject;

constexpr char kTemporaryFilePrefix[] = "temp";
constexpr char kDefaultPrefix[] = "velmar";

// hint when it is an existing directory, else the directory it is in.
FileLocation DirectoryFromHint(const FileLocation& hint) {
  // RequireNonEmpty makes an empty hint throw EmptyFileLocationError. A hint that does not exist
  // is not a directory, so its parent is used.
  const MacintoshPlatform::MacFileInfo info(hint.RequireNonEmpty());
  return info.IsDirectory() ? hint : hint.Parent();
}

FileLocation FreeNameIn(const FileLocation& directory) {
  const FileLocation location = CreateUniqueFileLocation(directory, kTemporaryFilePrefix);
  // Creating the object is what reserves the name, and removing it leaves only the name free.
  ForceNonexistence(location);
  return location;
}

}  // namespace

FileLocation CreateUniqueFileLocation(const FileLocation& directory, const char* prefix) {
  return MacintoshPlatform::CreateUniqueObject(directory.RequireNonEmpty(), prefix,
                                               UniqueObject::kFile);
}

FileLocation CreateUniqueDirLocation(const FileLocation& directory, const char* prefix) {
  return MacintoshPlatform::CreateUniqueObject(directory.RequireNonEmpty(), prefix,
                                               UniqueObject::kDirectory);
}

FileLocation CreateUniqueFileLocationWithHint(const FileLocation& hint, const char* prefix) {
  return CreateUniqueFileLocation(DirectoryFromHint(hint), prefix);
}

FileLocation CreateUniqueFileLocation(const char* prefix) {
  const FileLocation directory = TemporaryFileDirLocation();
  CreateDirectoryTree(directory);
  return CreateUniqueFileLocation(directory, prefix);
}

FileLocation TemporaryFileDirLocation() {
  // The folder cleared at restart is preferred; the general one is next.
  for (const uint32_t folderType : {MacintoshPlatform::kTemporaryItemsClearedAtRestartFolderType,
                                    MacintoshPlatform::kTemporaryItemsFolderType}) {
    try {
      return MacintoshPlatform::MakeFileLocation(folderType, MacintoshPlatform::kOnSystemDisk,
                                                 true);
    } catch (const MacintoshPlatform::CannotCreateSpecialFolder&) {
    }
  }
  throw DirectoryNotFoundError();
}

FileLocation LocationForTemporaryFile() { return FreeNameIn(TemporaryFileDirLocation()); }

FileLocation LocationForTemporaryFile(const FileLocation& near) {
  return FreeNameIn(DirectoryFromHint(near));
}

bool MakeTemporaryFileLocation(FileLocation& out, const char* prefix) {
  try {
    // The result is built in a local and assigned only on success, so out stays as it was whenever
    // anything throws.
    const FileLocation made = CreateUniqueFileLocation(prefix == nullptr ? kDefaultPrefix : prefix);
    out = made;
    return true;
  } catch (...) {  // every failure is told by the result alone
    return false;
  }
}

FileLocation UISessionDefaultDirectory(const char* user) {
  const FileLocation root = MakeFileLocation(kClientUIDirectoryPath);
  // A null or empty user gives the root itself.
  if (user == nullptr || *user == '\0') return root;
  // The dot and name form a single child name, so a name holding "/" is refused and cannot reach
  // outside the root.
  return root.Child(ConstData(std::string(".") + user));
}

void ForceRemoveInvalidFiles(const FileLocation&, uint32_t) {}
