#include "Files/Mac/FileTrees.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

#include "Files/FileErrors.h"
#include "Files/Mac/DirectoryStream.h"
#include "Files/Mac/FileDescriptor.h"
#include "Platform/Interrupts.h"

namespace MacintoshPlatform {

namespace {

constexpr int kDirectoryItself = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool EntryStatus(int directory, const char* name, struct stat& status) {
  return RetryOnInterrupt(
             [&] { return ::fstatat(directory, name, &status, AT_SYMLINK_NOFOLLOW); }) == 0;
}

FileDescriptor OpenEntry(int directory, const char* name, int flags) {
  return FileDescriptor(RetryOnInterrupt([&] { return ::openat(directory, name, flags, 0600); }));
}

bool SameObject(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// ---- deleting ----

void DeleteEntries(FileDescriptor directory);

void DeleteEntry(int directory, const char* name) {
  struct stat status;
  if (!EntryStatus(directory, name, status)) {
    if (errno == ENOENT) return;
    throw FileDeleteFailed();
  }
  if (S_ISDIR(status.st_mode)) {
    FileDescriptor child = OpenEntry(directory, name, kDirectoryItself);
    if (!child.IsOpen()) throw FSIteratorCreateError();
    DeleteEntries(std::move(child));
    if (RetryOnInterrupt([&] { return ::unlinkat(directory, name, AT_REMOVEDIR); }) != 0 &&
        errno != ENOENT) {
      throw DirectoryDeleteFailed();
    }
    return;
  }
  if (RetryOnInterrupt([&] { return ::unlinkat(directory, name, 0); }) != 0 && errno != ENOENT) {
    throw FileDeleteFailed();
  }
}

void DeleteEntries(FileDescriptor directory) {
  DirectoryStream entries(std::move(directory));
  if (!entries.IsOpen()) throw FSIteratorCreateError();
  // A listing need not show every entry of a directory that changes under
  // it, as this one does; passes go on until one finds nothing left.
  for (;;) {
    bool deletedAny = false;
    while (const struct dirent* entry = entries.Next()) {
      DeleteEntry(entries.Descriptor(), entry->d_name);
      deletedAny = true;
    }
    if (entries.Failed()) throw DirectoryNotEmpty();
    if (!deletedAny) return;
    entries.Rewind();
  }
}

// ---- copying ----

[[noreturn]] void CopyFailed() { throw FileCopyFailed(); }

// Permission bits and times of a copy. Set-user and set-group bits are not
// kept: the copy belongs to us, and would run with our rights.
mode_t KeptPermissions(const struct stat& status) { return status.st_mode & 01777; }

void KeepAttributes(int copy, const struct stat& status) {
  const struct timespec times[2] = {status.st_atim, status.st_mtim};
  if (RetryOnInterrupt([&] { return ::fchmod(copy, KeptPermissions(status)); }) != 0 ||
      RetryOnInterrupt([&] { return ::futimens(copy, times); }) != 0) {
    CopyFailed();
  }
}

void CopyData(int from, int to) {
  std::vector<unsigned char> buffer(64 * 1024);
  for (;;) {
    const ssize_t got =
        RetryOnInterrupt([&] { return ::read(from, buffer.data(), buffer.size()); });
    if (got < 0) CopyFailed();
    if (got == 0) return;
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = RetryOnInterrupt(
          [&] { return ::write(to, buffer.data() + done, static_cast<size_t>(got - done)); });
      if (put <= 0) CopyFailed();
      done += put;
    }
  }
}

// Removes an entry made by the copy unless the copy of it is completed.
class MadeEntry {
 public:
  MadeEntry(int directory, const char* name) : directory_(directory), name_(name) {}
  MadeEntry(const MadeEntry&) = delete;
  MadeEntry& operator=(const MadeEntry&) = delete;
  ~MadeEntry() {
    if (!kept_) ::unlinkat(directory_, name_, 0);
  }
  void Keep() { kept_ = true; }

 private:
  int directory_;
  const char* name_;
  bool kept_ = false;
};

class TreeCopier {
 public:
  // Copies the entry called sourceName of the directory sourceDirectory (or
  // the path sourceName, for AT_FDCWD) as targetName into targetDirectory,
  // where nothing may be called so yet.
  void CopyEntry(int sourceDirectory, const char* sourceName, int targetDirectory,
                 const char* targetName) {
    struct stat status;
    if (!EntryStatus(sourceDirectory, sourceName, status)) CopyFailed();
    if (S_ISREG(status.st_mode)) {
      CopyFile(sourceDirectory, sourceName, status, targetDirectory, targetName);
    } else if (S_ISLNK(status.st_mode)) {
      CopyLink(sourceDirectory, sourceName, status, targetDirectory, targetName);
    } else if (S_ISDIR(status.st_mode)) {
      if (madeFirst_ && SameObject(status, first_)) return;  // the copy, inside its own source
      CopyDirectory(sourceDirectory, sourceName, status, targetDirectory, targetName);
    } else {
      CopyFailed();
    }
  }

 private:
  static void CopyFile(int sourceDirectory, const char* sourceName, const struct stat& seen,
                       int targetDirectory, const char* targetName) {
    const FileDescriptor from =
        OpenEntry(sourceDirectory, sourceName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    struct stat status;
    if (!from.IsOpen() || RetryOnInterrupt([&] { return ::fstat(from.Get(), &status); }) != 0 ||
        !SameObject(status, seen)) {
      CopyFailed();  // gone or replaced since it was looked at
    }
    const FileDescriptor to = OpenEntry(targetDirectory, targetName,
                                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC);
    if (!to.IsOpen()) CopyFailed();
    MadeEntry made(targetDirectory, targetName);
    CopyData(from.Get(), to.Get());
    KeepAttributes(to.Get(), status);
    made.Keep();
  }

  static void CopyLink(int sourceDirectory, const char* sourceName, const struct stat& status,
                       int targetDirectory, const char* targetName) {
    std::vector<char> text(static_cast<size_t>(status.st_size) + 2);
    for (;;) {
      const ssize_t length = ::readlinkat(sourceDirectory, sourceName, text.data(), text.size());
      if (length < 0) CopyFailed();
      if (static_cast<size_t>(length) < text.size()) {
        text[static_cast<size_t>(length)] = '\0';
        break;
      }
      text.resize(text.size() * 2);  // the link was changed meanwhile
    }
    if (RetryOnInterrupt([&] { return ::symlinkat(text.data(), targetDirectory, targetName); }) !=
        0) {
      CopyFailed();
    }
    // The times of a link are kept where the file system keeps them at all.
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    ::utimensat(targetDirectory, targetName, times, AT_SYMLINK_NOFOLLOW);
  }

  void CopyDirectory(int sourceDirectory, const char* sourceName, const struct stat& seen,
                     int targetDirectory, const char* targetName) {
    FileDescriptor from = OpenEntry(sourceDirectory, sourceName, kDirectoryItself);
    struct stat status;
    if (!from.IsOpen() || RetryOnInterrupt([&] { return ::fstat(from.Get(), &status); }) != 0 ||
        !SameObject(status, seen)) {
      CopyFailed();
    }
    if (RetryOnInterrupt([&] { return ::mkdirat(targetDirectory, targetName, 0700); }) != 0) {
      CopyFailed();
    }
    const FileDescriptor to = OpenEntry(targetDirectory, targetName, kDirectoryItself);
    struct stat made;
    if (!to.IsOpen() || RetryOnInterrupt([&] { return ::fstat(to.Get(), &made); }) != 0) {
      CopyFailed();
    }
    if (!madeFirst_) {
      madeFirst_ = true;
      first_ = made;
    }
    DirectoryStream entries(std::move(from));
    if (!entries.IsOpen()) CopyFailed();
    while (const struct dirent* entry = entries.Next()) {
      CopyEntry(entries.Descriptor(), entry->d_name, to.Get(), entry->d_name);
    }
    if (entries.Failed()) CopyFailed();
    // Last, as every entry made inside changed the directory's times.
    KeepAttributes(to.Get(), status);
  }

  bool madeFirst_ = false;
  struct stat first_ {};  // the first directory this copy made
};

// The parts of a canonical path: the directory it is in and its last
// component (empty for the root).
struct PathParts {
  std::string directory;
  std::string name;
};

PathParts Split(const std::string& path) {
  const size_t slash = path.rfind('/');
  return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

// A name beside name, free when looked at, for a copy that is then moved
// onto name. Taking it is still exclusive, so a name taken meanwhile fails
// the copy rather than touch what took it.
std::string FreeNameBeside(int directory, const std::string& name) {
  static const char kCharacters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::uniform_int_distribution<size_t> pick(0, sizeof kCharacters - 2);
  for (int tries = 0; tries < 100; ++tries) {
    std::string candidate = "." + name.substr(0, 240) + ".";
    for (int i = 0; i < 6; ++i) candidate += kCharacters[pick(random)];
    struct stat status;
    if (!EntryStatus(directory, candidate.c_str(), status) && errno == ENOENT) return candidate;
  }
  CopyFailed();
}

}  // namespace

void DeleteDirectoryContents(const FileLocation& location) {
  const std::string& path = location.POSIXPath();
  FileDescriptor directory(
      RetryOnInterrupt([&] { return ::open(path.c_str(), kDirectoryItself); }));
  if (!directory.IsOpen()) {
    if (errno == ELOOP) return;  // a link: what it leads to is not ours to empty
    throw FSIteratorCreateError();
  }
  DeleteEntries(std::move(directory));
}

DirectoryHandle::DirectoryHandle(const FileLocation& location) : location_(location) {
  const std::string& path = location.POSIXPath();
  directory_ = FileDescriptor(
      RetryOnInterrupt([&] { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
}

DirectoryHandle::DirectoryHandle(const DirectoryHandle& parent, const std::string& name)
    : directory_(OpenEntry(parent.directory_.Get(), name.c_str(), kDirectoryItself)),
      location_(parent.location_.Child(ConstData(name))) {}

std::vector<std::string> DirectoryHandle::EntryNames() const {
  // A listing of its own, so that this handle stays at hand for the entries.
  FileDescriptor listed = OpenEntry(directory_.Get(), ".", kDirectoryItself);
  if (!listed.IsOpen()) throw FSIteratorCreateError();
  DirectoryStream entries(std::move(listed));
  if (!entries.IsOpen()) throw FSIteratorCreateError();
  std::vector<std::string> names;
  while (const struct dirent* entry = entries.Next()) names.emplace_back(entry->d_name);
  if (entries.Failed()) throw FileLoopFailed();
  return names;
}

DirectoryHandle::EntryKind DirectoryHandle::KindOf(const std::string& name) const {
  struct stat status;
  if (!EntryStatus(directory_.Get(), name.c_str(), status)) return EntryKind::kMissing;
  if (S_ISDIR(status.st_mode)) return EntryKind::kDirectory;
  if (S_ISLNK(status.st_mode) && RetryOnInterrupt([&] {
                                   return ::fstatat(directory_.Get(), name.c_str(), &status, 0);
                                 }) == 0 &&
      S_ISDIR(status.st_mode)) {
    return EntryKind::kLinkToDirectory;
  }
  return EntryKind::kOther;
}

bool DirectoryHandle::MakeDirectory(const std::string& name) const {
  return RetryOnInterrupt([&] { return ::mkdirat(directory_.Get(), name.c_str(), 0777); }) == 0;
}

void DirectoryHandle::CopyEntry(const std::string& name, const DirectoryHandle& target) const {
  TreeCopier().CopyEntry(directory_.Get(), name.c_str(), target.directory_.Get(), name.c_str());
}

void CopyObject(const FileLocation& source, const FileLocation& target, DuplicateMode mode) {
  const std::string& sourcePath = source.POSIXPath();
  const PathParts parts = Split(target.POSIXPath());
  if (parts.name.empty()) CopyFailed();
  const FileDescriptor directory(RetryOnInterrupt(
      [&] { return ::open(parts.directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
  if (!directory.IsOpen()) CopyFailed();
  struct stat status;
  if (!EntryStatus(AT_FDCWD, sourcePath.c_str(), status)) CopyFailed();
  TreeCopier copier;
  if (mode == DuplicateMode::kFail || S_ISDIR(status.st_mode)) {
    copier.CopyEntry(AT_FDCWD, sourcePath.c_str(), directory.Get(), parts.name.c_str());
    return;
  }
  const std::string temporary = FreeNameBeside(directory.Get(), parts.name);
  copier.CopyEntry(AT_FDCWD, sourcePath.c_str(), directory.Get(), temporary.c_str());
  MadeEntry made(directory.Get(), temporary.c_str());
  if (RetryOnInterrupt([&] {
        return ::renameat(directory.Get(), temporary.c_str(), directory.Get(), parts.name.c_str());
      }) != 0) {
    CopyFailed();
  }
  made.Keep();
}

}  // namespace MacintoshPlatform
