// The platform layer's URL: an absolute file URL, held as the absolute POSIX
// path it names.
//
// Paths are UTF-8 and kept in one canonical form: they begin with "/", have
// no empty, "." or ".." components and no "/" at the end except for the root
// itself. ".." is resolved by the text alone, so every path reaches the root
// by taking off components, and a link at the end of a path is never
// followed.
#ifndef KVE_PLATFORM_PLATFORM_URL_H
#define KVE_PLATFORM_PLATFORM_URL_H

#include <optional>
#include <string>
#include <string_view>

#include "Platform/PlatformObject.h"

class PlatformURL : public PlatformObject {
 public:
  static constexpr Kind kKind = Kind::kURL;

  // path must be canonical (see CanonicalPath).
  PlatformURL(std::string path, bool isDirectory)
      : PlatformObject(kKind), path_(std::move(path)), isDirectory_(isDirectory) {}

  const std::string& Path() const { return path_; }
  // Whether the URL was made as a directory URL; it shows only in the URL
  // text, never in the path.
  bool IsDirectory() const { return isDirectory_; }
  bool IsRoot() const { return path_.size() == 1; }

 protected:
  ~PlatformURL() override = default;

 private:
  const std::string path_;
  const bool isDirectory_;
};

using CFURLRef = const PlatformURL*;

class AutoCFURL : public AutoRef<PlatformURL> {
 public:
  using AutoRef::AutoRef;
  // Implicit: the generic holder the platform's calls return becomes this one.
  // NOLINTNEXTLINE(google-explicit-constructor)
  AutoCFURL(AutoRef<PlatformURL> other) noexcept : AutoRef(std::move(other)) {}
  static void DisposeCFURLRef(CFURLRef url) { Dispose(url); }
};

// The canonical form of path. A relative path is taken below base, which must
// be canonical. None for an empty path, a relative one without base, a path
// holding a 0 byte, and one that is not valid UTF-8.
std::optional<std::string> CanonicalPath(std::string_view path, const std::string* base);

// The URL text: "file://" and the path with every byte outside the unreserved
// and path characters written as %XX, and a closing "/" for a directory URL
// other than the root.
std::string FileURLText(const PlatformURL& url);

// The canonical path and directory flag of a URL text as FileURLText writes
// it ("file://" or "file://localhost", case-insensitive scheme, %XX escapes);
// none for any other text, for a query or fragment, and for an escaped path
// that is not canonicalisable.
struct ParsedFileURL {
  std::string path;
  bool isDirectory;
};
std::optional<ParsedFileURL> ParseFileURLText(std::string_view text);

#endif
