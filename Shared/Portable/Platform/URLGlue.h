// File URLs: made from paths, taken apart, navigated, and read.
//
// Every function that makes an object returns it in a holder and throws the
// failure class named after it instead of ever returning none. The classes
// whose names begin with CFURLCreate are the URL-making failures; together
// with CFStringCreateError they are the conversion errors of the file layer.
#ifndef KVE_PLATFORM_URL_GLUE_H
#define KVE_PLATFORM_URL_GLUE_H

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "Platform/OSError.h"
#include "Platform/PlatformString.h"
#include "Platform/PlatformURL.h"
#include "Platform/PlatformValues.h"
#include "Text/DebuggableException.h"

class CFURLCopyLastPathComponentFailed : public DebuggableException {};
class CFURLCopyFileSystemPathFailed : public DebuggableException {};
class CFURLGetFSRefFailed : public DebuggableException {};
class CFURLCreateWithStringFailed : public DebuggableException {};
class CFURLCreateFromFSRefFailed : public DebuggableException {};
class CFURLCreateCopyAppendingPathComponentFailed : public DebuggableException {};
class CFURLCreateCopyDeletingLastPathComponentFailed : public DebuggableException {};
class CFURLCreateWithFileSystemPathFailed : public DebuggableException {};
class CFURLCreateWithFileSystemPathRelativeToBaseFailed : public DebuggableException {};

// Reading the resource failed; the code is the system's error number.
class CFURLErrorCode : public DebuggableException {
 public:
  explicit CFURLErrorCode(int32_t code) : code_(code) {}
  int32_t GetCode() const { return code_; }
  // "error <code>".
  const char* what() const noexcept override { return text_.Of(code_); }

 private:
  int32_t code_;
  ErrorCodeText text_;
};

// How a path text separates its components; "/" is the only style here.
enum class URLPathStyle : uint8_t { kPOSIX };

// A reference to an object that existed when it was made: its path and its
// identity on the machine. A link is referenced itself, never its target.
struct FSRef {
  std::string path;  // canonical
  dev_t device = 0;
  ino_t inode = 0;
  mode_t mode = 0;
};

// From a path text: an absolute one names that path, a relative one is taken
// below the process's current directory at the time of the call. Throws for
// an empty path, a path that holds a 0 or a character UTF-8 cannot carry, and
// when the current directory cannot be had.
AutoCFURL MakeURLFromFileSystemPath(CFStringRef path, URLPathStyle style, bool isDirectory);
// The same with a relative path taken below base (below the current directory
// when base is null).
AutoCFURL MakeURLFromFileSystemPathRelativeToBase(CFStringRef path, URLPathStyle style,
                                                  bool isDirectory, CFURLRef base);
// From a URL text such as MakeCFString(CFURLRef) gives: "file://" or
// "file://localhost", then an absolute path with %XX escapes.
AutoCFURL MakeURL(CFStringRef text);
AutoCFURL MakeURL(const FSRef& reference);

// The entry called component inside url. The component must be a single
// name: not empty, no "/", not "." or "..".
AutoCFURL CreateCopyAppendingPathComponent(CFURLRef url, CFStringRef component, bool isDirectory);
// One component up; throws for the root.
AutoCFURL CreateCopyDeletingLastPathComponent(CFURLRef url);

// The URL's text, "file://" and the escaped path ("/" after a directory's).
AutoCFString MakeCFString(CFURLRef url);
// The last component of the path; "/" for the root.
AutoCFString CopyLastPathComponent(CFURLRef url);
// The absolute POSIX path.
AutoCFString FileSystemPath(CFURLRef url, URLPathStyle style);

// The whole content of the regular file at url. Anything else (a directory,
// a device, a pipe) and every read failure throws CFURLErrorCode.
AutoCFData GetData(CFURLRef url);

// A reference to what exists at url; CFURLGetFSRefFailed when nothing does.
FSRef MakeFSRef(CFURLRef url);

// Another reference to url (none for null).
AutoCFURL Duplicate(CFURLRef url);

#endif
