/*
 * Makes and takes apart file URLs, each holding a path and a directory flag. Path texts must
 * convert exactly to UTF-8. CanonicalPath then resolves a relative path against the base URL's
 * path or the current directory. URL texts go through ParseFileURLText instead. Appending or
 * removing a component works on the stored path text alone, while GetData opens the path and
 * MakeFSRef calls lstat on it. Failures throw the class named after the function, or
 * CFURLErrorCode with the system's error number when reading.
 */
#include "Platform/URLGlue.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <optional>
#include <vector>

#include "Platform/Interrupts.h"
#include "Platform/StringGlue.h"

namespace {

// The UTF-8 bytes of a string that must convert without loss.
std::optional<std::string> ExactUTF8(CFStringRef string) {
  if (string == nullptr) return std::nullopt;
  std::string bytes = EncodeText(string->Units(), StringEncoding::kUTF8, '\0');
  // Conversion stops at the first character UTF-8 cannot carry; a complete
  // one decodes back to the same units.
  const std::optional<std::u16string> back = DecodeText(ConstData(bytes), StringEncoding::kUTF8);
  // The round trip catches a conversion that stopped early: if a three-unit string gave only "a",
  // the decoded "a" differs and the text is refused.
  if (!back || *back != string->Units()) return std::nullopt;
  return bytes;
}

std::optional<std::string> CurrentDirectory() {
  std::vector<char> buffer(PATH_MAX);
  for (;;) {
    // getcwd fails with ERANGE when the buffer is too short; the buffer then doubles, for example
    // from 4096 to 8192, and the call is tried again.
    if (getcwd(buffer.data(), buffer.size()) != nullptr) return std::string(buffer.data());
    if (errno != ERANGE) return std::nullopt;
    buffer.resize(buffer.size() * 2);
  }
}

template <typename Failure>
AutoCFURL MakeFromPath(CFStringRef path, bool isDirectory, CFURLRef base) {
  const std::optional<std::string> text = ExactUTF8(path);
  if (!text) throw Failure();
  std::optional<std::string> baseText;
  // Only a nonempty text not starting with '/' needs a base; a given base URL is used ahead of the
  // current directory.
  if (!text->empty() && text->front() != '/') {
    baseText = base != nullptr ? std::optional<std::string>(base->Path()) : CurrentDirectory();
  }
  std::optional<std::string> canonical = CanonicalPath(*text, baseText ? &*baseText : nullptr);
  if (!canonical) throw Failure();
  return MakePlatformObject<PlatformURL>(std::move(*canonical), isDirectory);
}

AutoCFString StringFromUTF8(const std::string& bytes) {
  return MakeCFString(ConstData(bytes), StringEncoding::kUTF8);
}

// Owns a descriptor; close is not retried (see Platform/Interrupts.h).
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  // A negative value, as a failed open gives, is never closed.
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  int Get() const { return fd_; }

 private:
  const int fd_;
};

std::vector<unsigned char> ReadRegularFile(const std::string& path) {
  // Non-blocking so that opening a pipe cannot hang; it is refused below.
  const Descriptor file(RetryOnInterrupt(
      [&] { return open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); }));
  if (file.Get() < 0) throw CFURLErrorCode(errno);
  struct stat status {};
  if (fstat(file.Get(), &status) != 0) throw CFURLErrorCode(errno);
  // A directory and any other non-regular file get different codes, so callers can tell them
  // apart.
  if (S_ISDIR(status.st_mode)) throw CFURLErrorCode(EISDIR);
  if (!S_ISREG(status.st_mode)) throw CFURLErrorCode(EINVAL);
  std::vector<unsigned char> bytes;
  // The size is a hint only: the file may grow or shrink while it is read.
  bytes.reserve(static_cast<size_t>(status.st_size) + 1);
  unsigned char chunk[65536];
  for (;;) {
    const ssize_t got = RetryOnInterrupt([&] { return read(file.Get(), chunk, sizeof chunk); });
    if (got < 0) throw CFURLErrorCode(errno);
    if (got == 0) break;
    // PlatformData measures its length in 32 bits, so content past UINT32_MAX bytes is refused
    // with EFBIG rather than stored.
    if (bytes.size() + static_cast<size_t>(got) > UINT32_MAX) throw CFURLErrorCode(EFBIG);
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  return bytes;
}

}  // namespace

AutoCFURL MakeURLFromFileSystemPath(CFStringRef path, URLPathStyle, bool isDirectory) {
  // The style is unnamed because "/" is the only separator.
  return MakeFromPath<CFURLCreateWithFileSystemPathFailed>(path, isDirectory, nullptr);
}

AutoCFURL MakeURLFromFileSystemPathRelativeToBase(CFStringRef path, URLPathStyle, bool isDirectory,
                                                  CFURLRef base) {
  return MakeFromPath<CFURLCreateWithFileSystemPathRelativeToBaseFailed>(path, isDirectory, base);
}

AutoCFURL MakeURL(CFStringRef text) {
  const std::optional<std::string> bytes = ExactUTF8(text);
  std::optional<ParsedFileURL> parsed = bytes ? ParseFileURLText(*bytes) : std::nullopt;
  if (!parsed) throw CFURLCreateWithStringFailed();
  return MakePlatformObject<PlatformURL>(std::move(parsed->path), parsed->isDirectory);
}

AutoCFURL MakeURL(const FSRef& reference) {
  std::optional<std::string> path = CanonicalPath(reference.path, nullptr);
  // The stored path must already be canonical; one that CanonicalPath would change is refused.
  if (!path || *path != reference.path) throw CFURLCreateFromFSRefFailed();
  return MakePlatformObject<PlatformURL>(std::move(*path), S_ISDIR(reference.mode));
}

AutoCFURL CreateCopyAppendingPathComponent(CFURLRef url, CFStringRef component, bool isDirectory) {
  const std::optional<std::string> name = ExactUTF8(component);
  // The two-character search string holds '/' and a 0 byte, so both are looked for; a name with
  // either, or "." or "..", would not be a single entry.
  if (url == nullptr || !name || name->empty() || *name == "." || *name == ".." ||
      name->find_first_of(std::string("/\0", 2)) != std::string::npos) {
    throw CFURLCreateCopyAppendingPathComponentFailed();
  }
  // For the root the path starts empty, so the result is "/name" with a single slash.
  std::string path = url->IsRoot() ? std::string() : url->Path();
  path += '/';
  path += *name;
  return MakePlatformObject<PlatformURL>(std::move(path), isDirectory);
}

AutoCFURL CreateCopyDeletingLastPathComponent(CFURLRef url) {
  if (url == nullptr || url->IsRoot()) throw CFURLCreateCopyDeletingLastPathComponentFailed();
  // "/usr/bin" becomes "/usr", and "/usr" becomes empty and then "/"; the result is always marked
  // as a directory.
  std::string path = url->Path().substr(0, url->Path().rfind('/'));
  if (path.empty()) path = "/";
  return MakePlatformObject<PlatformURL>(std::move(path), true);
}

AutoCFString MakeCFString(CFURLRef url) {
  if (url == nullptr) throw CFStringCreateError();
  return StringFromUTF8(FileURLText(*url));
}

AutoCFString CopyLastPathComponent(CFURLRef url) {
  if (url == nullptr) throw CFURLCopyLastPathComponentFailed();
  if (url->IsRoot()) return StringFromUTF8("/");
  // "/usr/bin" gives "bin".
  return StringFromUTF8(url->Path().substr(url->Path().rfind('/') + 1));
}

AutoCFString FileSystemPath(CFURLRef url, URLPathStyle) {
  if (url == nullptr) throw CFURLCopyFileSystemPathFailed();
  return StringFromUTF8(url->Path());
}

AutoCFData GetData(CFURLRef url) {
  if (url == nullptr) throw CFURLErrorCode(EINVAL);
  return MakePlatformObject<PlatformData>(ReadRegularFile(url->Path()));
}

FSRef MakeFSRef(CFURLRef url) {
  if (url == nullptr) throw CFURLGetFSRefFailed();
  struct stat status {};
  // lstat, so that a link is referenced itself and not its target.
  if (lstat(url->Path().c_str(), &status) != 0) throw CFURLGetFSRefFailed();
  return FSRef{url->Path(), status.st_dev, status.st_ino, status.st_mode};
}

// Retaining adds one reference; the caller's holder keeps its own.
AutoCFURL Duplicate(CFURLRef url) { return AutoCFURL::Retaining(url); }
