/*
 * Checks that unique files and directories land in the requested directory, start empty, and carry
 * owner-only permissions. It also checks that their names are the prefix plus six characters, and
 * that each failure throws its own error class. Further tests cover choosing a directory from a
 * hint or from TMPDIR, MakeTemporaryFileLocation's true or false result, and the user-interface
 * directory.
 */
#include "Files/UniqueFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "Files/FileErrors.h"
#include "Platform/SystemPaths.h"
#include "testing/FileContents.h"
#include "testing/ScopedEnvironmentVariable.h"
#include "testing/TemporaryDirectory.h"

namespace {

FileLocation At(const std::string& path) { return MakeFileLocation(path.c_str()); }

// The entry's last component as UTF-8 bytes, for comparing lengths and prefixes.
std::string NameOf(const FileLocation& location) {
  const AutoUString<UTF8> name = location.Name().MakeUTF8String();
  return std::string(reinterpret_cast<const char*>(name.Start()), name.Length());
}

// lstat reports the entry itself and does not follow it. The 07777 mask keeps only the permission
// bits.
mode_t Permissions(const FileLocation& location) {
  struct stat status {};
  EXPECT_EQ(lstat(location.POSIXPath().c_str(), &status), 0);
  return status.st_mode & 07777;
}

TEST(UniqueFilesTest, FilesAndDirectoriesUnderFreshNames) {
  TemporaryDirectory directory;
  const FileLocation inside = At(directory.Path());
  const FileLocation first = CreateUniqueFileLocation(inside, "log");
  const FileLocation second = CreateUniqueFileLocation(inside, "log");
  for (const FileLocation* made : {&first, &second}) {
    EXPECT_TRUE(made->Parent().Equal(inside));
    EXPECT_TRUE(made->IsFile());
    EXPECT_EQ(Content(made->POSIXPath()), "");
    EXPECT_EQ(Permissions(*made), 0600u);
    // "log" plus the six chosen characters is 9. The null prefix below gives just 6, and "d" gives
    // 7 for the directory.
    EXPECT_EQ(NameOf(*made).size(), 9u);
    EXPECT_EQ(NameOf(*made).substr(0, 3), "log");
  }
  EXPECT_FALSE(first.Equal(second));
  EXPECT_EQ(NameOf(CreateUniqueFileLocation(inside, nullptr)).size(), 6u);

  const FileLocation made = CreateUniqueDirLocation(inside, "d");
  EXPECT_TRUE(made.Parent().Equal(inside));
  EXPECT_TRUE(made.IsDirectory());
  EXPECT_TRUE(std::filesystem::is_empty(made.POSIXPath()));
  EXPECT_EQ(Permissions(made), 0700u);
  EXPECT_EQ(NameOf(made).size(), 7u);
}

TEST(UniqueFilesTest, Failures) {
  TemporaryDirectory directory;
  // A path of 1011 bytes leaves room for a prefix of 5: with "/", the six
  // characters and the zero byte that is 1024.
  std::string longPath = directory / "missing";
  // The 'p' run is sized so the path, with its "/", comes to exactly 1011 bytes.
  longPath += "/" + std::string(1011 - longPath.size() - 1, 'p');
  ASSERT_EQ(longPath.size(), 1011u);
  const FileLocation missing = At(longPath);
  // Prefix "12345" fits the 1024 bytes, so the failure comes from the missing directory. "123456"
  // makes 1025, which fails earlier with FullPathFailed.
  EXPECT_THROW(CreateUniqueFileLocation(missing, "12345"), CreateUniqueFileLocationFailed);
  EXPECT_THROW(CreateUniqueFileLocation(missing, "123456"), MacintoshPlatform::FullPathFailed);
  EXPECT_THROW(CreateUniqueDirLocation(missing, "12345"), CreateUniqueFileLocationFailed);
  EXPECT_THROW(CreateUniqueDirLocation(missing, "123456"), MacintoshPlatform::FullPathFailed);
  EXPECT_THROW(CreateUniqueFileLocation(FileLocation(), "x"), EmptyFileLocationError);
  EXPECT_THROW(CreateUniqueDirLocation(FileLocation(), "x"), EmptyFileLocationError);
  // A prefix that would put the object anywhere but in the directory.
  EXPECT_THROW(CreateUniqueFileLocation(At(directory.Path()), "../x"), IllegalFileName);
  // None of the failed calls left anything behind.
  EXPECT_TRUE(std::filesystem::is_empty(directory.Path()));
}

// With its six characters a name holds at most 255 units: from a prefix of
// 250 on, no unique name can be made, and that is the failure reported.
TEST(UniqueFilesTest, APrefixTooLongForANameCannotMakeOne) {
  TemporaryDirectory directory;
  const FileLocation inside = At(directory.Path());
  std::string accented;
  for (int i = 0; i < 250; ++i) accented += "\xc3\xa9";
  struct Case {
    const char* label;
    std::string prefix;
  } cases[] = {
      {"250 units", std::string(250, 'p')},
      {"255 units", std::string(255, 'p')},
      {"600 units", std::string(600, 'p')},
      {"250 two-byte units", accented},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_THROW(CreateUniqueFileLocation(inside, c.prefix.c_str()),
                 CreateUniqueFileLocationFailed);
    EXPECT_THROW(CreateUniqueDirLocation(inside, c.prefix.c_str()), CreateUniqueFileLocationFailed);
  }
  EXPECT_TRUE(std::filesystem::is_empty(directory.Path()));
  // 249 + 6 = 255 is the longest name that can be made. A prefix of 250 gives 256 and fails, as in
  // each case above.
  EXPECT_EQ(NameOf(CreateUniqueFileLocation(inside, std::string(249, 'p').c_str())).size(), 255u);
}

TEST(UniqueFilesTest, DirectoryFromAHint) {
  TemporaryDirectory directory;
  const std::string file = directory.WriteFile("file", "x");
  const struct {
    std::string hint;
    std::string directory;
  } cases[] = {
      {directory.Path(), directory.Path()},
      {file, directory.Path()},
      {directory / "missing", directory.Path()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hint);
    const FileLocation made = CreateUniqueFileLocationWithHint(At(c.hint), "h");
    EXPECT_EQ(made.Parent().POSIXPath(), c.directory);
    EXPECT_TRUE(made.IsFile());
    const FileLocation free = LocationForTemporaryFile(At(c.hint));
    EXPECT_EQ(free.Parent().POSIXPath(), c.directory);
    // The free name is in the same directory, but nothing exists at it.
    EXPECT_FALSE(Present(free.POSIXPath()));
    EXPECT_EQ(NameOf(free).substr(0, 4), "temp");
  }
  EXPECT_THROW(CreateUniqueFileLocationWithHint(FileLocation(), "h"), EmptyFileLocationError);
  EXPECT_THROW(LocationForTemporaryFile(FileLocation()), EmptyFileLocationError);
}

TEST(UniqueFilesTest, TemporaryFolder) {
  TemporaryDirectory directory;
  const std::string file = directory.WriteFile("file", "x");
  const std::string missing = directory / "missing";
  const struct {
    const char* tmpdir;
    std::string folder;
  } cases[] = {
      {directory.Path().c_str(), directory.Path()},
      {nullptr, "/tmp"},
      {"", "/tmp"},
      {file.c_str(), "/tmp"},  // no directory
      {missing.c_str(), "/tmp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tmpdir == nullptr ? "unset" : c.tmpdir);
    // Each case sets TMPDIR (or unsets it, for null) and restores it when the case ends. An empty
    // value, a file, or a missing path all fall back to "/tmp".
    const ScopedEnvironmentVariable tmpdir("TMPDIR", c.tmpdir);
    EXPECT_EQ(TemporaryFileDirLocation().POSIXPath(), c.folder);
  }

  // TMPDIR stays pointed at the test's directory, so the temporary files below land there.
  const ScopedEnvironmentVariable tmpdir("TMPDIR", directory.Path().c_str());
  const FileLocation free = LocationForTemporaryFile();
  EXPECT_EQ(free.Parent().POSIXPath(), directory.Path());
  EXPECT_FALSE(Present(free.POSIXPath()));
  EXPECT_EQ(NameOf(free).substr(0, 4), "temp");

  FileLocation out;
  EXPECT_TRUE(MakeTemporaryFileLocation(out, nullptr));
  EXPECT_EQ(out.Parent().POSIXPath(), directory.Path());
  EXPECT_TRUE(out.IsFile());
  EXPECT_EQ(NameOf(out).substr(0, 6), "velmar");
  const FileLocation before = out;
  EXPECT_TRUE(MakeTemporaryFileLocation(out, "mine"));
  EXPECT_EQ(NameOf(out).substr(0, 4), "mine");
  EXPECT_FALSE(out.Equal(before));

  // Any failure is a false result, and out stays as it was.
  const FileLocation kept = out;
  // A prefix too long for a name and one holding "/" both fail.
  EXPECT_FALSE(MakeTemporaryFileLocation(out, std::string(1100, 'p').c_str()));
  EXPECT_FALSE(MakeTemporaryFileLocation(out, "a/b"));
  EXPECT_TRUE(out.Equal(kept));
}

TEST(UniqueFilesTest, UserInterfaceDirectory) {
  const std::string root = kClientUIDirectoryPath;
  EXPECT_EQ(UISessionDefaultDirectory(nullptr).POSIXPath(), root);
  EXPECT_EQ(UISessionDefaultDirectory("").POSIXPath(), root);
  // The user becomes the hidden entry ".alice" under the root.
  EXPECT_EQ(UISessionDefaultDirectory("alice").POSIXPath(), root + "/.alice");
  // Only the location is computed, so nothing exists at it.
  EXPECT_FALSE(Present(root + "/.alice"));
  // "../../etc" holds "/", so it cannot be a single entry name and is refused.
  EXPECT_THROW(UISessionDefaultDirectory("../../etc"), IllegalFileName);
}

}  // namespace
