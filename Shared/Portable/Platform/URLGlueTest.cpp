/*
 * Exercises the URL glue through real paths: building file URLs from POSIX paths (absolute,
 * relative to the working directory, or relative to a base), stepping through path components,
 * turning URLs into text and back, reading file contents, and converting to and from FSRef. UTF8,
 * URLFor and PathOf let every check compare plain std::string paths. ScopedCurrentDirectory
 * changes the working directory of the whole process while it lives. Each failure is checked as
 * the exception type of the operation that failed.
 */
#include "Platform/URLGlue.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "Platform/StringGlue.h"
#include "testing/TemporaryDirectory.h"

namespace {

AutoCFString UTF8(const std::string& text) { return MakeCFString(text, StringEncoding::kUTF8); }

AutoCFURL URLFor(const std::string& path, bool isDirectory = false) {
  return MakeURLFromFileSystemPath(UTF8(path), URLPathStyle::kPOSIX, isDirectory);
}

// As the checks below show, the path comes back without a trailing separator, also for a directory
// URL.
std::string PathOf(CFURLRef url) {
  return MakeString(FileSystemPath(url, URLPathStyle::kPOSIX), StringEncoding::kUTF8, 0);
}

// Moves the process into a directory for the life of the object.
class ScopedCurrentDirectory {
 public:
  explicit ScopedCurrentDirectory(const std::string& path) {
    // With a null buffer and a size of 0, getcwd allocates a buffer of the needed size; it is
    // copied into previous_ and freed, so the destructor can return there.
    char* previous = getcwd(nullptr, 0);
    previous_ = previous;
    free(previous);
    EXPECT_EQ(chdir(path.c_str()), 0);
  }
  ~ScopedCurrentDirectory() { EXPECT_EQ(chdir(previous_.c_str()), 0); }

 private:
  std::string previous_;
};

TEST(URLGlueTest, PathsMakeAbsoluteURLs) {
  const TemporaryDirectory directory;
  // Repeated and trailing separators drop out: "/var//tmp/" gives "/var/tmp".
  EXPECT_EQ(PathOf(URLFor("/var//tmp/")), "/var/tmp");
  {
    // Relative paths resolve against the working directory at the moment the URL is made, so both
    // of these URLs must be made inside this scope.
    const ScopedCurrentDirectory inside(directory.Path());
    EXPECT_EQ(PathOf(URLFor("a/b")), directory / "a/b");
    EXPECT_EQ(PathOf(URLFor(".")), directory.Path());
  }
  // Marked as a directory, the base ends in a separator, so relative paths go below it: "x/../y"
  // resolves to "/srv/base/y".
  const AutoCFURL base = URLFor("/srv/base", true);
  EXPECT_EQ(PathOf(MakeURLFromFileSystemPathRelativeToBase(UTF8("x/../y"), URLPathStyle::kPOSIX,
                                                           false, base)),
            "/srv/base/y");
  EXPECT_EQ(PathOf(MakeURLFromFileSystemPathRelativeToBase(UTF8("/abs"), URLPathStyle::kPOSIX,
                                                           false, base)),
            "/abs");

  EXPECT_THROW(URLFor(""), CFURLCreateWithFileSystemPathFailed);
  // Four bytes with a zero byte inside them, which no path can hold.
  EXPECT_THROW(URLFor(std::string("/a\0b", 4)), CFURLCreateWithFileSystemPathFailed);
  // 0xD800 alone is an unpaired UTF-16 surrogate, so the string has no UTF-8 form.
  const char16_t unpaired[] = {u'/', 0xD800};
  EXPECT_THROW(MakeURLFromFileSystemPath(MakeCFString(unpaired, 2), URLPathStyle::kPOSIX, false),
               CFURLCreateWithFileSystemPathFailed);
  EXPECT_THROW(MakeURLFromFileSystemPath(nullptr, URLPathStyle::kPOSIX, false),
               CFURLCreateWithFileSystemPathFailed);
  EXPECT_THROW(MakeURLFromFileSystemPathRelativeToBase(UTF8(""), URLPathStyle::kPOSIX, false, base),
               CFURLCreateWithFileSystemPathRelativeToBaseFailed);
}

TEST(URLGlueTest, NavigationByComponents) {
  const AutoCFURL tmp = URLFor("/var/tmp", true);
  // Non-ASCII bytes and a blank come back unescaped, both in the path and in the last component.
  const AutoCFURL child = CreateCopyAppendingPathComponent(tmp, UTF8("f\xC3\xA9 x"), false);
  EXPECT_EQ(PathOf(child), "/var/tmp/f\xC3\xA9 x");
  EXPECT_FALSE(child->IsDirectory());
  EXPECT_EQ(MakeString(CopyLastPathComponent(child), StringEncoding::kUTF8, 0), "f\xC3\xA9 x");
  EXPECT_EQ(PathOf(CreateCopyAppendingPathComponent(URLFor("/"), UTF8("etc"), true)), "/etc");

  const AutoCFURL parent = CreateCopyDeletingLastPathComponent(tmp);
  EXPECT_EQ(PathOf(parent), "/var");
  EXPECT_EQ(PathOf(CreateCopyDeletingLastPathComponent(parent)), "/");

  const AutoCFURL root = URLFor("/");
  // The root's last component is "/" itself, and the root has no parent to step to.
  EXPECT_EQ(MakeString(CopyLastPathComponent(root), StringEncoding::kUTF8, 0), "/");
  EXPECT_THROW(CreateCopyDeletingLastPathComponent(root),
               CFURLCreateCopyDeletingLastPathComponentFailed);

  // A component is one name: it never leads elsewhere.
  for (const std::string& bad : {std::string(), std::string("."), std::string(".."),
                                 std::string("a/b"), std::string("a\0b", 3)}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(CreateCopyAppendingPathComponent(tmp, UTF8(bad), false),
                 CFURLCreateCopyAppendingPathComponentFailed);
  }
  EXPECT_THROW(CreateCopyAppendingPathComponent(nullptr, UTF8("x"), false),
               CFURLCreateCopyAppendingPathComponentFailed);
}

TEST(URLGlueTest, URLTextRoundTrip) {
  const AutoCFURL url = URLFor("/a b/c", true);
  const AutoCFString text = MakeCFString(url);
  // The blank is percent-escaped, and the trailing "/" carries the directory flag that MakeURL
  // restores below.
  EXPECT_EQ(MakeString(text, StringEncoding::kUTF8, 0), "file:///a%20b/c/");
  const AutoCFURL back = MakeURL(text);
  EXPECT_EQ(PathOf(back), "/a b/c");
  EXPECT_TRUE(back->IsDirectory());
  EXPECT_THROW(MakeURL(UTF8("http://example.com/")), CFURLCreateWithStringFailed);
  EXPECT_THROW(MakeURL(nullptr), CFURLCreateWithStringFailed);
  EXPECT_THROW(MakeCFString(static_cast<CFURLRef>(nullptr)), CFStringCreateError);
}

TEST(URLGlueTest, GetDataReadsRegularFilesOnly) {
  const TemporaryDirectory directory;
  // The data is large and has a zero byte at 123456, so a read that stopped early or at the first
  // zero byte would not match.
  std::string big(200000, 'x');
  big[123456] = '\0';
  directory.WriteFile("big", big);
  directory.WriteFile("empty", "");
  ASSERT_EQ(mkfifo((directory / "fifo").c_str(), 0600), 0);

  EXPECT_EQ(MakeString(ConstData(GetData(URLFor(directory / "big"))->Bytes())), big);
  EXPECT_EQ(GetData(URLFor(directory / "empty"))->Length(), 0u);

  struct Case {
    const char* name;
    int32_t code;
  };
  // A missing file, a directory and a FIFO are each refused, each with its own error number.
  for (const Case c : {Case{"missing", ENOENT}, Case{".", EISDIR}, Case{"fifo", EINVAL}}) {
    SCOPED_TRACE(c.name);
    try {
      GetData(URLFor(directory / c.name));
      ADD_FAILURE() << "no error";
    } catch (const CFURLErrorCode& error) {
      EXPECT_EQ(error.GetCode(), c.code);
    }
  }
}

TEST(URLGlueTest, FSRefsNameWhatExistsWithoutFollowingLinks) {
  const TemporaryDirectory directory;
  directory.WriteFile("file", "x");
  // The link's target does not exist, so only code that does not follow links can name the link.
  ASSERT_EQ(symlink("nowhere", (directory / "dangling").c_str()), 0);

  const FSRef file = MakeFSRef(URLFor(directory / "file"));
  struct stat status {};
  ASSERT_EQ(stat((directory / "file").c_str(), &status), 0);
  EXPECT_EQ(file.inode, status.st_ino);
  EXPECT_EQ(file.device, status.st_dev);
  EXPECT_FALSE(MakeURL(file)->IsDirectory());

  // The FSRef describes the dangling link itself, not the missing target.
  EXPECT_TRUE(S_ISLNK(MakeFSRef(URLFor(directory / "dangling")).mode));
  const FSRef self = MakeFSRef(URLFor(directory.Path()));
  EXPECT_EQ(PathOf(MakeURL(self)), directory.Path());
  EXPECT_TRUE(MakeURL(self)->IsDirectory());

  EXPECT_THROW(MakeFSRef(URLFor(directory / "missing")), CFURLGetFSRefFailed);
  // A path through a regular file fails, and so does converting an FSRef built from the text
  // "relative".
  EXPECT_THROW(MakeFSRef(URLFor(directory / "file/below")), CFURLGetFSRefFailed);
  EXPECT_THROW(MakeURL(FSRef{"relative", 0, 0, 0}), CFURLCreateFromFSRefFailed);
}

}  // namespace
