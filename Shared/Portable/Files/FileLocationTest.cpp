/*
 * Tests FileLocation first on path text alone: construction, navigation, the path length limit,
 * equality and ancestry, the wildcard split and dates read from names. A fixture then builds a
 * temporary directory holding a file, a directory and three symbolic links, to check the existence
 * queries, information records and file creation against the disk. Relative texts are tested with
 * the working directory moved into the temporary directory. Special folders are tested with TMPDIR
 * cleared.
 */
#include "Files/FileLocation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "Files/FileErrors.h"
#include "Files/Mac/MacFileInfo.h"
#include "Platform/StringGlue.h"
#include "testing/ScopedEnvironmentVariable.h"
#include "testing/TemporaryDirectory.h"

namespace {

// Turns the location's name into a std::string of its UTF-8 bytes for comparison with literals. It
// throws whatever Name throws, such as IllegalFileNameLength for the root.
std::string NameText(const FileLocation& location) {
  const AutoUString<UTF8> name = location.Name().MakeUTF8String();
  return std::string(reinterpret_cast<const char*>(name.Start()), name.Length());
}

// Runs the test body inside a directory and goes back afterwards.
class ScopedCurrentDirectory {
 public:
  // The directory in use is kept so the destructor can return to it. Relative locations made
  // meanwhile resolve against the new one.
  explicit ScopedCurrentDirectory(const std::string& path) {
    char buffer[4096];
    previous_ = getcwd(buffer, sizeof buffer);
    EXPECT_EQ(chdir(path.c_str()), 0);
  }
  // EXPECT, not ASSERT, since a destructor cannot leave the test body early.
  ~ScopedCurrentDirectory() { EXPECT_EQ(chdir(previous_.c_str()), 0); }

 private:
  std::string previous_;
};

TEST(FileLocationTest, MadeFromPathText) {
  TemporaryDirectory directory;
  {
    // Relative texts resolve against the current directory at the time of the call, so they are
    // made inside the scope.
    ScopedCurrentDirectory inside(directory.Path());
    EXPECT_EQ(MakeFileLocation("a/b").POSIXPath(), directory / "a/b");
    EXPECT_EQ(MakeFileLocation(ConstData("c")).POSIXPath(), directory / "c");
  }
  // Canonical paths drop a trailing slash, collapse repeated slashes and resolve "." and ".." by
  // the text alone: "/var/./tmp/../log" gives "/var/log". UTF-8 bytes pass through unchanged.
  const struct {
    const char* text;
    const char* path;
  } cases[] = {
      {"/", "/"},
      {"/var/tmp", "/var/tmp"},
      {"/var/tmp/", "/var/tmp"},
      {"//var///tmp", "/var/tmp"},
      {"/var/./tmp/../log", "/var/log"},
      {"/caf\xC3\xA9", "/caf\xC3\xA9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MakeFileLocation(c.text).POSIXPath(), c.path);
  }
  // Six bytes: the four of "/caf" and the two of the accented letter, without the terminating
  // zero.
  const unsigned char utf8[] = "/caf\xC3\xA9";
  EXPECT_EQ(MakeFileLocation(UStringRef<UTF8>(utf8, utf8 + 6)).POSIXPath(), "/caf\xC3\xA9");

  // A byte 0xFF is never valid UTF-8, so the text fails at string making. An empty text gets past
  // that and fails at URL making.
  EXPECT_THROW(MakeFileLocation("/a\xFF"), CFStringCreateError);
  EXPECT_THROW(MakeFileLocation(""), CFURLCreateWithFileSystemPathFailed);

  const FileLocation base = MakeFileLocation("/var");
  EXPECT_EQ(MakeRelativeFileLocation(base, "log/x").POSIXPath(), "/var/log/x");
  // An absolute text ignores the base.
  EXPECT_EQ(MakeRelativeFileLocation(base, "/etc").POSIXPath(), "/etc");
  const unsigned char relative[] = "lib";
  EXPECT_EQ(MakeRelativeFileLocation(base, UStringRef<UTF8>(relative, relative + 3)).POSIXPath(),
            "/var/lib");
}

// Walks up to the root and one step past it, then makes children from each kind of name the
// templates accept and a sibling.
TEST(FileLocationTest, Navigation) {
  const FileLocation tmp = MakeFileLocation("/var/tmp");
  EXPECT_EQ(tmp.Parent().POSIXPath(), "/var");
  EXPECT_EQ(tmp.Parent().Parent().POSIXPath(), "/");
  EXPECT_THROW(tmp.Parent().Parent().Parent(), RootHasNoParent);
  EXPECT_TRUE(tmp.Parent().Parent().IsRoot());
  EXPECT_FALSE(tmp.IsRoot());
  EXPECT_EQ(tmp.Child("x.log").POSIXPath(), "/var/tmp/x.log");
  EXPECT_EQ(tmp.Child(ConstData("y")).POSIXPath(), "/var/tmp/y");
  EXPECT_EQ(tmp.Child(FileName("z")).POSIXPath(), "/var/tmp/z");
  EXPECT_EQ(FileLocation(tmp, "w").POSIXPath(), "/var/tmp/w");
  EXPECT_EQ(tmp.Sibling("log").POSIXPath(), "/var/log");
  EXPECT_EQ(MakeFileLocation("/").Child("etc").POSIXPath(), "/etc");

  EXPECT_EQ(NameText(tmp), "tmp");
  EXPECT_EQ(NameText(tmp.Child("caf\xC3\xA9")), "caf\xC3\xA9");
  // The root has no last component, so its name is empty.
  EXPECT_THROW(MakeFileLocation("/").Name(), IllegalFileNameLength);

  // A slash in a name and an empty name each fail with their own name error before any URL is
  // made.
  EXPECT_THROW(tmp.Child("a/b"), IllegalFileName);
  EXPECT_THROW(tmp.Child(""), IllegalFileNameLength);
  // Names that would leave the directory make no location.
  EXPECT_THROW(tmp.Child(".."), CFURLCreateCopyAppendingPathComponentFailed);
  EXPECT_THROW(tmp.Child("."), CFURLCreateCopyAppendingPathComponentFailed);

  // Each operation on an empty location fails with its own class.
  const FileLocation empty;
  EXPECT_THROW(empty.Child("x"), MacintoshPlatform::InvalidParentURL);
  EXPECT_THROW(empty.Parent(), EmptyFileLocationError);
  EXPECT_THROW(empty.POSIXPath(), MacintoshPlatform::FullPathFailed);
  EXPECT_THROW(empty.RequireNonEmpty(), EmptyFileLocationError);
  // The same object is returned, not a copy.
  EXPECT_EQ(&tmp.RequireNonEmpty(), &tmp);
}

// The longest path is 1 + 1022 = 1023 bytes, which fills a 1024-byte buffer with its zero. A
// 1023-byte buffer or one more path byte fails.
TEST(FileLocationTest, PathsAreLimitedTo1024BytesWithTheirZero) {
  const std::string longest = "/" + std::string(1022, 'a');
  const FileLocation fits = MakeFileLocation(longest.c_str());
  EXPECT_EQ(fits.POSIXPath(), longest);
  char buffer[1024];
  fits.POSIXPath(buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer), longest);
  EXPECT_THROW(fits.POSIXPath(buffer, 1023), MacintoshPlatform::FullPathFailed);

  const FileLocation tooLong = MakeFileLocation((longest + "b").c_str());
  EXPECT_THROW(tooLong.POSIXPath(), MacintoshPlatform::FullPathFailed);
  // An error about such a location still names it.
  EXPECT_EQ(FileNotFoundError(tooLong, 0).FirstPath(), longest + "b");
}

// Equality ignores a trailing slash but not letter case.
TEST(FileLocationTest, ComparisonAndAncestry) {
  const FileLocation empty;
  const FileLocation var = MakeFileLocation("/var");
  EXPECT_TRUE(empty.Equal(FileLocation()));
  EXPECT_FALSE(empty.Equal(var));
  EXPECT_FALSE(var.Equal(empty));
  EXPECT_TRUE(var.Equal(MakeFileLocation("/var/")));
  EXPECT_FALSE(MakeFileLocation("/tmp/a").Equal(MakeFileLocation("/tmp/A")));

  // "/variable", "/var2/x" and "/var/logs" share a prefix with the ancestor's text but do not
  // continue with "/" after it, so none of them is below it.
  const struct {
    const char* ancestor;
    const char* candidate;
    bool equalOrDescendant;
    bool descendant;
  } cases[] = {
      {"/var", "/var/log/x", true, true},
      {"/var", "/var", true, false},
      {"/var/log", "/var", false, false},
      {"/var", "/variable", false, false},
      {"/var", "/var2/x", false, false},
      {"/", "/var", true, true},
      {"/", "/", true, false},
      {"/var/log", "/var/logs", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.ancestor) + " above " + c.candidate);
    const FileLocation ancestor = MakeFileLocation(c.ancestor);
    const FileLocation candidate = MakeFileLocation(c.candidate);
    EXPECT_EQ(EqualOrDescendant(ancestor, candidate), c.equalOrDescendant);
    EXPECT_EQ(IsDescendant(ancestor, candidate), c.descendant);
  }
  // Either empty location throws, even when both are empty and would count as Equal.
  EXPECT_THROW(EqualOrDescendant(empty, var), EmptyFileLocationError);
  EXPECT_THROW(EqualOrDescendant(var, empty), EmptyFileLocationError);
  EXPECT_THROW(IsDescendant(empty, empty), EmptyFileLocationError);

  // Only the first character is looked at.
  EXPECT_TRUE(IsAbsolutePath("/x"));
  EXPECT_FALSE(IsAbsolutePath("x/"));
  EXPECT_FALSE(IsAbsolutePath(""));
  EXPECT_FALSE(IsAbsolutePath(nullptr));
}

TEST(FileLocationTest, WildcardSplit) {
  const struct {
    const char* text;
    const char* directory;
    const char* pattern;  // null: none
  } cases[] = {
      {"*.txt", "", "*.txt"},
      {"/tmp/a*", "/tmp/", "a*"},
      {"/tmp/a", "/tmp/a", nullptr},
      {"/var/log/*.log", "/var/log/", "*.log"},
      {"/var/log/system.log", "/var/log/system.log", nullptr},
      {"/v?r/log", "/v?r/log", nullptr},  // only the last component counts
      {"/tmp/", "/tmp/", nullptr},
      {"/?", "/", "?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts as a marker text, so each case shows that directoryText is overwritten even when no
    // pattern is found.
    std::string directory = "unchanged";
    const char* pattern = MakeFileLocationWithWildcardUnix(c.text, directory);
    EXPECT_EQ(directory, c.directory);
    if (c.pattern == nullptr) {
      EXPECT_EQ(pattern, nullptr);
    } else {
      ASSERT_NE(pattern, nullptr);
      EXPECT_STREQ(pattern, c.pattern);
      // The pattern is a pointer into the text, not a copy.
      EXPECT_GE(pattern, c.text);  // points into the text
    }
  }
  std::string directory;
  EXPECT_THROW(MakeFileLocationWithWildcardUnix("", directory), EmptyFileLocationError);
  EXPECT_THROW(MakeFileLocationWithWildcardUnix(nullptr, directory), EmptyFileLocationError);

  // The second call finds no wildcard and makes the whole text a location. The third has an empty
  // directory text, throws, and leaves out as the second call set it.
  FileLocation out;
  EXPECT_STREQ(MakeFileLocationWithWildcard("/var/log/*.log", out), "*.log");
  EXPECT_EQ(out.POSIXPath(), "/var/log");
  EXPECT_EQ(MakeFileLocationWithWildcard("/var/log/system.log", out), nullptr);
  EXPECT_EQ(out.POSIXPath(), "/var/log/system.log");
  EXPECT_THROW(MakeFileLocationWithWildcard("*.log", out), CFURLCreateWithFileSystemPathFailed);
  EXPECT_EQ(out.POSIXPath(), "/var/log/system.log");
}

// No range check is made: month 13 is returned as it is, and "x" gives 72 for its place.
TEST(FileLocationTest, DateFromName) {
  const struct {
    const char* name;
    int year, month, day;
  } cases[] = {
      {"20240131.log", 2024, 1, 31},
      {"20241301", 2024, 13, 1},
      {"0000000x", 0, 0, 72},  // "x" is 72 past "0", unchecked
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int year = -1, month = -1, day = -1;
    GetDateFromNameInFileLocation(MakeFileLocation("/logs").Child(c.name), year, month, day);
    EXPECT_EQ(year, c.year);
    EXPECT_EQ(month, c.month);
    EXPECT_EQ(day, c.day);
  }
  // A byte below "0" is taken modulo 256.
  int year = 0, month = 0, day = 0;
  // "." minus "0" is -2, which becomes 254 as an unsigned char, giving a year of 254000.
  GetDateFromNameInFileLocation(MakeFileLocation("/.0000000"), year, month, day);
  EXPECT_EQ(year, ('.' - '0' + 256) * 1000);
  // Seven bytes are too few for the eight date digits.
  EXPECT_THROW(GetDateFromNameInFileLocation(MakeFileLocation("/2024013"), year, month, day),
               IllegalFileName);
}

// The links are made relative to their own directory: "link" leads to the file, "dirlink" to the
// directory, and "dangling" to a name that does not exist.
class FileLocationOnDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_.WriteFile("file", "data");
    ASSERT_EQ(mkdir((directory_ / "dir").c_str(), 0755), 0);
    ASSERT_EQ(symlink("file", (directory_ / "link").c_str()), 0);
    ASSERT_EQ(symlink("dir", (directory_ / "dirlink").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (directory_ / "dangling").c_str()), 0);
  }

  FileLocation At(const char* name) const { return MakeFileLocation((directory_ / name).c_str()); }

  TemporaryDirectory directory_;
};

// The queries look through links: "link" is a file and "dirlink" a directory. The dangling link
// still exists and counts as a file, as its row expects. No symbolic link counts as an alias, so
// ResolveAliasFile returns each location unchanged.
TEST_F(FileLocationOnDiskTest, Queries) {
  const struct {
    const char* name;
    bool exists, isFile, isDirectory, isSymLink;
  } cases[] = {
      {"file", true, true, false, false},    {"dir", true, false, true, false},
      {"link", true, true, false, true},     {"dirlink", true, false, true, true},
      {"dangling", true, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FileLocation location = At(c.name);
    EXPECT_EQ(location.Exists(), c.exists);
    EXPECT_EQ(location.IsFile(), c.isFile);
    EXPECT_EQ(location.IsDirectory(), c.isDirectory);
    EXPECT_EQ(location.IsSymLink(), c.isSymLink);
    EXPECT_FALSE(location.IsAlias());
    EXPECT_EQ(location.IsLink(), c.isSymLink);
    EXPECT_TRUE(location.ResolveAliasFile().Equal(location));
  }

  // The boolean queries answer false for a missing object, but IsSymLink throws, naming the path
  // with code 0.
  const FileLocation missing = At("missing");
  EXPECT_FALSE(missing.Exists());
  EXPECT_FALSE(missing.IsFile());
  EXPECT_FALSE(missing.IsDirectory());
  try {
    missing.IsSymLink();
    ADD_FAILURE() << "no throw";
  } catch (const FileNotFoundError& error) {
    EXPECT_EQ(error.FirstPath(), directory_ / "missing");
    EXPECT_EQ(error.GetCode(), 0);
  }
  EXPECT_THROW(missing.IsAlias(), FileNotFoundError);
  EXPECT_THROW(missing.ResolveAliasFile(), FileNotFoundError);
  // A path below a regular file is simply absent, not an error.
  EXPECT_FALSE(At("file/below").Exists());

  // An empty location behaves like a missing one: false for the boolean queries, FileNotFoundError
  // from IsSymLink.
  const FileLocation empty;
  EXPECT_FALSE(empty.Exists());
  EXPECT_FALSE(empty.IsFile());
  EXPECT_FALSE(empty.IsDirectory());
  EXPECT_THROW(empty.IsSymLink(), FileNotFoundError);
}

// Node flags tell a file from a directory, and the size of 4 is the "data" written in SetUp.
TEST_F(FileLocationOnDiskTest, InformationRecords) {
  using MacintoshPlatform::MacFileInfo;
  const MacFileInfo file(At("file"));
  EXPECT_TRUE(file.Exists());
  EXPECT_EQ(file.NodeFlags(), 0);
  EXPECT_EQ(file.Status().st_size, 4);
  EXPECT_EQ(file.Reference().path, directory_ / "file");
  EXPECT_EQ(MacFileInfo(At("dir")).NodeFlags(), MacFileInfo::kDirectoryFlag);

  // The same object reached by two paths is one object.
  EXPECT_TRUE(file == MacFileInfo(At("link")));
  // Equality compares the objects reached, so a link equals its target.
  EXPECT_TRUE(MacFileInfo(At("dir")) == MacFileInfo(At("dirlink")));
  EXPECT_FALSE(file == MacFileInfo(At("dir")));
  const MacFileInfo missing(At("missing"));
  EXPECT_FALSE(missing.Exists());
  // A record of nothing equals nothing, not even itself.
  EXPECT_FALSE(missing == missing);
  EXPECT_FALSE(MacFileInfo() == MacFileInfo());

  MacFileInfo locked = file;
  // Lock and Unlock leave IsLocked false both times, as these expectations require.
  MacintoshPlatform::Lock(locked);
  EXPECT_FALSE(locked.IsLocked());
  MacintoshPlatform::Unlock(locked);
  EXPECT_FALSE(locked.IsLocked());

  // ThrowError turns 0 into no exception, and the two other codes into the classes the tests
  // expect.
  EXPECT_NO_THROW(MacFileInfo::ThrowError(0));
  EXPECT_THROW(MacFileInfo::ThrowError(-43), FileNotFoundError);
  EXPECT_THROW(MacFileInfo::ThrowError(-44), HardwareVolumeLockError);
}

// A new file starts empty, and the returned reference carries its path.
TEST_F(FileLocationOnDiskTest, CreateFile) {
  const MacintoshPlatform::FileCreatingInfo defaults;
  const FileLocation fresh = At("fresh");
  const FSRef reference = fresh.CreateFile(defaults);
  EXPECT_EQ(reference.path, directory_ / "fresh");
  EXPECT_TRUE(fresh.IsFile());
  EXPECT_EQ(MacintoshPlatform::MacFileInfo(fresh).Status().st_size, 0);

  const struct {
    const char* name;
    const char* path;  // expected in the error
  } existing[] = {{"file", "file"}, {"dir", "dir"}, {"link", "link"}, {"dangling", "dangling"}};
  // Each existing entry, links included, makes FileExists carry that entry's own path.
  for (const auto& c : existing) {
    SCOPED_TRACE(c.name);
    try {
      At(c.name).CreateFile(defaults);
      ADD_FAILURE() << "no throw";
    } catch (const FileExists& error) {
      EXPECT_EQ(error.FirstPath(), directory_ / c.path);
    }
  }
  // Neither link was followed.
  EXPECT_FALSE(At("nowhere").Exists());
  EXPECT_EQ(MacintoshPlatform::MacFileInfo(At("file")).Status().st_size, 4);

  // A missing parent fails while the parent's reference is made, before any file exists.
  EXPECT_THROW(At("missing/x").CreateFile(defaults), CFURLGetFSRefFailed);

  MacintoshPlatform::FileCreatingInfo exact;
  exact.which = MacintoshPlatform::CatalogInfo::kPermissions;
  exact.catalog.permissions = 0604;
  At("exact").CreateFile(exact);
  // The mask keeps the permission bits along with setuid, setgid and sticky, so the requested 0604
  // must come out exactly.
  EXPECT_EQ(MacintoshPlatform::MacFileInfo(At("exact")).Status().st_mode & 07777, 0604u);
}

TEST(FileLocationTest, SpecialFolders) {
  using namespace MacintoshPlatform;
  // TMPDIR is cleared for the scope, so both temporary folder types come out as "/tmp". A folder
  // type with no mapping throws CannotCreateSpecialFolder.
  const ScopedEnvironmentVariable tmpdir("TMPDIR", nullptr);
  EXPECT_EQ(
      MakeFileLocation(kTemporaryItemsClearedAtRestartFolderType, kOnSystemDisk, true).POSIXPath(),
      "/tmp");
  EXPECT_EQ(MakeFileLocation(kTemporaryItemsFolderType, kOnSystemDisk, false).POSIXPath(), "/tmp");
  EXPECT_THROW(MakeFileLocation(0x70726566u /* 'pref' */, kOnSystemDisk, true),
               CannotCreateSpecialFolder);
}

}  // namespace
