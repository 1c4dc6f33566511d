/*
 * Tests the file operations against real directories made by TemporaryDirectory, mostly through
 * tables of cases that each start from a fresh Fixture. Outcome turns whatever an operation throws
 * into one string (the class name from typeid, the paths relative to the test directory, and any
 * nonzero code), and Thrown builds the expected string the same way, so a case compares one
 * string. Retrying forms are checked through SleepRecorder and RecordingRetryLog, which record
 * every sleep and log report. lstat and readlink show that links are copied and deleted as links.
 * A forked reader process checks that a replaced file never goes missing, and a second volume
 * under /dev/shm, when there is one, exercises moves that copy and then delete.
 */
#include "Files/FileOperations.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "Files/FileErrors.h"
#include "testing/FileContents.h"
#include "testing/RecordingRetryLog.h"
#include "testing/SleepRecorder.h"
#include "testing/TemporaryDirectory.h"

namespace {

// Eight sleeps, each double the one before, so a failure on every attempt means nine attempts, as
// RetryingFormsLogUnderTheirNames expects.
const std::vector<unsigned int> kFullSchedule = {25, 50, 100, 200, 400, 800, 1600, 3200};

// lstat describes the link itself, never its target. On failure the test is marked failed but goes
// on with an all-zero status.
struct stat LinkStatus(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status;
}

// readlink writes no terminating zero, so the returned length sets the string's size. A missing
// path or a non-link gives an empty string, and link text longer than the buffer is cut at 4096
// bytes.
std::string LinkText(const std::string& path) {
  char text[4096];
  const ssize_t length = readlink(path.c_str(), text, sizeof text);
  return length < 0 ? std::string() : std::string(text, static_cast<size_t>(length));
}

// The mode 0755 is further reduced by the process's creation mask. An ASSERT inside a void helper
// ends only the helper, not the calling test.
void MakeDirectory(const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path; }

void MakeLink(const std::string& text, const std::string& path) {
  ASSERT_EQ(symlink(text.c_str(), path.c_str()), 0) << path;
}

FileLocation At(const std::string& path) { return MakeFileLocation(path.c_str()); }

// Uses the same typeid name as Outcome, so an expected string matches exactly when the same class
// is thrown. The path is given relative to the fixture directory, as Outcome reports it.
template <class Error>
std::string Thrown(const std::string& path = "") {
  return path.empty() ? typeid(Error).name() : std::string(typeid(Error).name()) + " " + path;
}

// umask sets the mask for the whole process and returns the old one, which the destructor puts
// back, so a test's mask never leaks into later tests.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : previous_(umask(mask)) {}
  ~ScopedUmask() { umask(previous_); }

 private:
  mode_t previous_;
};

// "ok", or the class thrown with the paths it carries (relative to base)
// and its code when not 0.
std::string Outcome(const std::string& base, const std::function<void()>& operation) {
  // Strips "base/" from a path that starts with it. Any other path is kept whole, so a path
  // outside base shows in full.
  const auto relative = [&](const std::string& path) {
    const std::string prefix = base + "/";
    return path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : path;
  };
  try {
    operation();
    return "ok";
  } catch (const FileIOError& e) {
    std::string text = typeid(e).name();
    for (const std::string* path : {&e.FirstPath(), &e.SecondPath()}) {
      if (!path->empty()) text += " " + relative(*path);
    }
    // The operations under test throw with code 0, so their outcomes carry no code. Only a nonzero
    // code, such as a system error number, is appended.
    if (e.GetCode() != 0) text += " code " + std::to_string(e.GetCode());
    return text;
  } catch (const CFURLGetFSRefFailed& e) {
    return typeid(e).name();
  } catch (const FSIteratorCreateError& e) {
    return typeid(e).name();
  }
}

// A directory holding one of each kind of object the operations meet:
//   file, other      files
//   emptyDir         an empty directory
//   fullDir/inner    a directory with a file in it
//   link -> file, dirLink -> fullDir, dangling -> nowhere
class Fixture {
 public:
  // The links use relative text, so "link" and "dirLink" resolve inside the fixture directory.
  // "dangling" points at "nowhere", which never exists, so if "nowhere" appears afterwards an
  // operation followed that link.
  Fixture() {
    directory_.WriteFile("file", "file data");
    directory_.WriteFile("other", "other data");
    MakeDirectory(Path("emptyDir"));
    MakeDirectory(Path("fullDir"));
    directory_.WriteFile("fullDir/inner", "inner data");
    MakeLink("file", Path("link"));
    MakeLink("fullDir", Path("dirLink"));
    MakeLink("nowhere", Path("dangling"));
  }

  std::string Path(const std::string& name) const { return directory_ / name; }
  FileLocation Location(const std::string& name) const {
    // An empty name gives an empty FileLocation, which the empty-location checks pass in.
    return name.empty() ? FileLocation() : At(Path(name));
  }
  // A dangling link counts as present: the CreateFile and CreateDirectory cases on "dangling"
  // expect it to be there afterwards.
  bool Has(const std::string& name) const { return Present(Path(name)); }
  const TemporaryDirectory& Directory() const { return directory_; }

  std::string Outcome(const std::function<void()>& operation) const {
    return ::Outcome(directory_.Path(), operation);
  }

 private:
  TemporaryDirectory directory_;
};

// These adapters fix the info arguments to their defaults, so these operations fit the
// one-argument function pointer type in the table.
void CreateFilePlain(const FileLocation& l) { CreateFile(l, FileCreatingInfo()); }
void CreateDirectoryPlain(const FileLocation& l) { CreateDirectory(l, DirectoryCreatingInfo()); }
void ForceDirectoryExistencePlain(const FileLocation& l) { ForceDirectoryExistence(l); }

// Each row gives an operation, the name it acts on, the expected outcome, whether that name exists
// afterwards, and a name that must survive. The rows pin down which errors carry a path
// (CreateFile's FileExists does, CreateDirectory's DirectoryExists does not), that deleting "link"
// or "dirLink" removes only the link, and that DeleteDirectory also deletes a plain file.
TEST(FileOperationsTest, OneLocationOperations) {
  using Operation = void (*)(const FileLocation&);
  const struct {
    const char* name;
    Operation operation;
    const char* at;
    std::string outcome;
    bool existsAfter;
    const char* untouched;  // must still be there afterwards
  } cases[] = {
      {"CreateFile", CreateFilePlain, "missing", "ok", true, nullptr},
      {"CreateFile", CreateFilePlain, "file", Thrown<FileExists>("file"), true, nullptr},
      {"CreateFile", CreateFilePlain, "emptyDir", Thrown<FileExists>("emptyDir"), true, nullptr},
      {"CreateFile", CreateFilePlain, "dangling", Thrown<FileExists>("dangling"), true, nullptr},
      {"CreateFile", CreateFilePlain, "missing/x", Thrown<CFURLGetFSRefFailed>(), false, nullptr},
      {"CreateDirectory", CreateDirectoryPlain, "missing", "ok", true, nullptr},
      {"CreateDirectory", CreateDirectoryPlain, "file", Thrown<DirectoryExists>(), true, nullptr},
      {"CreateDirectory", CreateDirectoryPlain, "dangling", Thrown<DirectoryExists>(), true,
       nullptr},
      {"CreateDirectory", CreateDirectoryPlain, "missing/x", Thrown<CFURLGetFSRefFailed>(), false,
       nullptr},
      {"ForceDirectoryExistence", ForceDirectoryExistencePlain, "missing", "ok", true, nullptr},
      {"ForceDirectoryExistence", ForceDirectoryExistencePlain, "emptyDir", "ok", true, nullptr},
      {"ForceDirectoryExistence", ForceDirectoryExistencePlain, "file", "ok", true, nullptr},
      {"ForceDirectoryExistence", ForceDirectoryExistencePlain, "missing/x",
       Thrown<CFURLGetFSRefFailed>(), false, nullptr},
      {"CreateDirectoryTree", CreateDirectoryTree, "missing/a/b", "ok", true, nullptr},
      {"CreateDirectoryTree", CreateDirectoryTree, "fullDir", "ok", true, "fullDir/inner"},
      {"CreateDirectoryTree", CreateDirectoryTree, "dirLink/a", "ok", true, nullptr},
      {"CreateDirectoryTree", CreateDirectoryTree, "file/a/b", Thrown<FileFoundError>("file"),
       false, nullptr},
      {"CreateDirectoryTree", CreateDirectoryTree, "file", Thrown<FileFoundError>("file"), true,
       nullptr},
      {"CreateDirectoryForUserAppAccess", CreateDirectoryForUserAppAccess, "missing", "ok", true,
       nullptr},
      {"CreateDirectoryForUserAppAccess", CreateDirectoryForUserAppAccess, "emptyDir",
       Thrown<DirectoryExists>(), true, nullptr},
      {"DeleteFile", DeleteFile, "file", "ok", false, nullptr},
      {"DeleteFile", DeleteFile, "emptyDir", "ok", false, nullptr},
      {"DeleteFile", DeleteFile, "fullDir", Thrown<DirectoryNotEmpty>("fullDir"), true, nullptr},
      {"DeleteFile", DeleteFile, "link", "ok", false, "file"},
      {"DeleteFile", DeleteFile, "dirLink", "ok", false, "fullDir/inner"},
      {"DeleteFile", DeleteFile, "dangling", "ok", false, nullptr},
      {"DeleteFile", DeleteFile, "missing", Thrown<FileNotFoundError>("missing"), false, nullptr},
      {"DeleteDirectory", DeleteDirectory, "emptyDir", "ok", false, nullptr},
      {"DeleteDirectory", DeleteDirectory, "file", "ok", false, nullptr},
      {"DeleteDirectory", DeleteDirectory, "fullDir", Thrown<DirectoryNotEmpty>("fullDir"), true,
       nullptr},
      {"DeleteDirectory", DeleteDirectory, "missing", Thrown<DirectoryNotFoundError>("missing"),
       false, nullptr},
      {"ForceNonexistence", ForceNonexistence, "missing", "ok", false, nullptr},
      {"ForceNonexistence", ForceNonexistence, "file", "ok", false, nullptr},
      {"ForceNonexistence", ForceNonexistence, "dangling", "ok", false, nullptr},
      {"ForceNonexistence", ForceNonexistence, "fullDir", Thrown<DirectoryNotEmpty>("fullDir"),
       true, nullptr},
      {"DeleteContents", DeleteContents, "fullDir", "ok", true, nullptr},
      {"DeleteContents", DeleteContents, "dirLink", "ok", true, "fullDir/inner"},
      {"DeleteContents", DeleteContents, "file", Thrown<DirectoryNotFoundError>("file"), true,
       nullptr},
      {"DeleteContents", DeleteContents, "missing", Thrown<DirectoryNotFoundError>("missing"),
       false, nullptr},
      {"DeleteRecursive", DeleteRecursive, "fullDir", "ok", false, nullptr},
      {"DeleteRecursive", DeleteRecursive, "dirLink", "ok", false, "fullDir/inner"},
      {"DeleteRecursive", DeleteRecursive, "file", Thrown<DirectoryNotFoundError>("file"), true,
       nullptr},
      {"DeleteRecursive", DeleteRecursive, "missing", Thrown<DirectoryNotFoundError>("missing"),
       false, nullptr},
      {"ForceDeleteRecursive", ForceDeleteRecursive, "missing", "ok", false, nullptr},
      {"ForceDeleteRecursive", ForceDeleteRecursive, "fullDir", "ok", false, nullptr},
      {"ForceDeleteRecursive", ForceDeleteRecursive, "file", Thrown<DirectoryNotFoundError>("file"),
       true, nullptr},
      {"ForceDeleteContents", ForceDeleteContents, "missing", "ok", false, nullptr},
      {"ForceDeleteContents", ForceDeleteContents, "fullDir", "ok", true, nullptr},
  };
  // A fresh Fixture for every row, so no row sees what an earlier one created or deleted.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.at);
    const Fixture fixture;
    EXPECT_EQ(fixture.Outcome([&] { c.operation(fixture.Location(c.at)); }), c.outcome);
    EXPECT_EQ(fixture.Has(c.at), c.existsAfter);
    if (c.untouched != nullptr) {
      EXPECT_TRUE(fixture.Has(c.untouched));
    }
    EXPECT_FALSE(fixture.Has("nowhere"));  // no link was followed to make something
    // An empty location must fail with EmptyFileLocationError in every operation, whatever the
    // row's location did.
    EXPECT_EQ(fixture.Outcome([&] { c.operation(FileLocation()); }),
              Thrown<EmptyFileLocationError>());
  }
}

// Each row gives source and target names, the expected outcome, and whether each name exists
// afterwards. Rows such as CopyFile from "missing" to "missing/x" fix the order of checks: the
// source's existence is reported before the target's missing directory.
TEST(FileOperationsTest, TwoLocationOperations) {
  using Operation = void (*)(const FileLocation&, const FileLocation&);
  const struct {
    const char* name;
    Operation operation;
    const char* source;
    const char* target;
    std::string outcome;
    bool sourceAfter;
    bool targetAfter;
  } cases[] = {
      {"CopyFile", CopyFile, "file", "new", "ok", true, true},
      {"CopyFile", CopyFile, "fullDir", "new", "ok", true, true},
      {"CopyFile", CopyFile, "missing", "new", Thrown<FileNotFoundError>("missing"), false, false},
      {"CopyFile", CopyFile, "missing", "missing/x", Thrown<FileNotFoundError>("missing"), false,
       false},
      {"CopyFile", CopyFile, "file", "missing/x", Thrown<EmptyFileLocationError>(), true, false},
      {"CopyFile", CopyFile, "file", "other", Thrown<FileFoundError>("other"), true, true},
      {"CopyFile", CopyFile, "file", "dangling", Thrown<FileFoundError>("dangling"), true, true},
      {"ForceCopyFile", ForceCopyFile, "file", "new", "ok", true, true},
      {"ForceCopyFile", ForceCopyFile, "file", "other", "ok", true, true},
      {"ForceCopyFile", ForceCopyFile, "file", "emptyDir", "ok", true, true},
      {"ForceCopyFile", ForceCopyFile, "file", "fullDir", Thrown<DirectoryNotEmpty>("fullDir"),
       true, true},
      {"ForceCopyFile", ForceCopyFile, "missing", "new", Thrown<CFURLGetFSRefFailed>(), false,
       false},
      {"ForceCopyFile", ForceCopyFile, "file", "missing/x", Thrown<FileCopyFailed>(), true, false},
      {"CopyDirectoryContents", CopyDirectoryContents, "fullDir", "new/deeper", "ok", true, true},
      {"CopyDirectoryContents", CopyDirectoryContents, "fullDir", "emptyDir", "ok", true, true},
      {"CopyDirectoryContents", CopyDirectoryContents, "dirLink", "new", "ok", true, true},
      {"CopyDirectoryContents", CopyDirectoryContents, "fullDir", "file",
       Thrown<FileFoundError>("file"), true, true},
      {"CopyDirectoryContents", CopyDirectoryContents, "file", "new",
       Thrown<DirectoryNotFoundError>("file"), true, false},
      {"CopyDirectoryContents", CopyDirectoryContents, "missing", "new",
       Thrown<DirectoryNotFoundError>("missing"), false, false},
      {"MoveFile", MoveFile, "file", "new", "ok", false, true},
      {"MoveFile", MoveFile, "fullDir", "new", "ok", false, true},
      {"MoveFile", MoveFile, "missing", "new", Thrown<FileNotFoundError>("missing"), false, false},
      {"MoveFile", MoveFile, "file", "missing/x", Thrown<FileNotFoundError>(), true, false},
      {"MoveFile", MoveFile, "file", "other", Thrown<FileFoundError>("other"), true, true},
      {"ForceMoveFile", ForceMoveFile, "file", "new", "ok", false, true},
      {"ForceMoveFile", ForceMoveFile, "file", "other", "ok", false, true},
      {"ForceMoveFile", ForceMoveFile, "file", "dangling", "ok", false, true},
      {"ForceMoveFile", ForceMoveFile, "file", "emptyDir", "ok", false, true},
      {"ForceMoveFile", ForceMoveFile, "fullDir", "other", "ok", false, true},
      {"ForceMoveFile", ForceMoveFile, "emptyDir", "fullDir", Thrown<DirectoryNotEmpty>("fullDir"),
       true, true},
      {"ForceMoveFile", ForceMoveFile, "missing", "new", Thrown<FileNotFoundError>("missing"),
       false, false},
      {"ForceMoveFile", ForceMoveFile, "file", "missing/x", Thrown<EmptyFileLocationError>(), true,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.source + " " + c.target);
    const Fixture fixture;
    EXPECT_EQ(fixture.Outcome(
                  [&] { c.operation(fixture.Location(c.source), fixture.Location(c.target)); }),
              c.outcome);
    EXPECT_EQ(fixture.Has(c.source), c.sourceAfter);
    EXPECT_EQ(fixture.Has(c.target), c.targetAfter);
    // Only successful operations whose source is "file" are checked for content, so every target
    // it reached, whether new, replaced, a former dangling link or a former empty directory, must
    // hold "file data".
    if (c.outcome == "ok" && std::string(c.source) == "file") {
      EXPECT_EQ(Content(fixture.Path(c.target)), "file data");
    }
    EXPECT_FALSE(fixture.Has("nowhere"));
    // Each location is made empty in turn while the other stays valid, so the empty check must
    // cover both arguments.
    for (const auto& empty : {std::make_pair("", c.target), std::make_pair(c.source, "")}) {
      EXPECT_EQ(fixture.Outcome([&] {
        c.operation(fixture.Location(empty.first), fixture.Location(empty.second));
      }),
                Thrown<EmptyFileLocationError>());
    }
  }
}

// With a mask of 077, explicit permissions must still come out exactly: 0644 stays 0644 instead of
// 0600, and 0750 stays 0750.
TEST(FileOperationsTest, CreatingInfoPermissionsAreExact) {
  const ScopedUmask mask(077);
  TemporaryDirectory directory;
  FileCreatingInfo fileInfo;
  fileInfo.which = MacintoshPlatform::CatalogInfo::kPermissions;
  fileInfo.catalog.permissions = 0644;
  CreateFile(At(directory / "file"), fileInfo);
  EXPECT_EQ(LinkStatus(directory / "file").st_mode & 07777, 0644u);
  DirectoryCreatingInfo directoryInfo;
  directoryInfo.which = MacintoshPlatform::CatalogInfo::kPermissions;
  directoryInfo.catalog.permissions = 0750;
  CreateDirectory(At(directory / "dir"), directoryInfo);
  EXPECT_EQ(LinkStatus(directory / "dir").st_mode & 07777, 0750u);
  // The default value takes the creation mask.
  CreateDirectory(At(directory / "plain"), DirectoryCreatingInfo());
  // The default info takes the mask: 0777 less 077 gives 0700.
  EXPECT_EQ(LinkStatus(directory / "plain").st_mode & 07777, 0700u);
  // The permissions are set after creation, so the mask cannot reduce them. 01777 means everyone
  // may read, write and search, and the sticky bit is kept.
  CreateDirectoryForUserAppAccess(At(directory / "shared"));
  EXPECT_EQ(LinkStatus(directory / "shared").st_mode & 07777, 01777u);
}

// A link planted in a tree that is deleted or copied must not lead the walk
// out of the tree.
class FileTreeOperationsTest : public ::testing::Test {
 protected:
  // outside_ holds what the tree's links point at. The tests check it is unchanged after each
  // deletion or copy of tree_.
  void SetUp() override {
    MakeDirectory(outside_ / "dir");
    outside_.WriteFile("dir/keep", "outside data");
    outside_.WriteFile("file", "outside file");
    BuildTree();
  }

  // Kept apart from SetUp so a test can rebuild the tree after deleting it. "a/toDir" is a link to
  // a directory and "a/b/toFile" a link to a file, both pointing outside the tree.
  void BuildTree() {
    MakeDirectory(tree_ / "a");
    MakeDirectory(tree_ / "a/b");
    tree_.WriteFile("top", "top data");
    tree_.WriteFile("a/b/deep", "deep data");
    MakeLink(outside_ / "dir", tree_ / "a/toDir");
    MakeLink(outside_ / "file", tree_ / "a/b/toFile");
  }

  void ExpectOutsideUntouched() const {
    EXPECT_EQ(Content(outside_ / "dir/keep"), "outside data");
    EXPECT_EQ(Content(outside_ / "file"), "outside file");
  }

  TemporaryDirectory outside_;
  TemporaryDirectory tree_;
};

// DeleteContents must leave tree_ itself in place and empty. Then, on a rebuilt tree,
// DeleteRecursive must remove tree_ too, each time removing the links without touching what they
// point to.
TEST_F(FileTreeOperationsTest, DeletionRemovesLinksAndNothingOutside) {
  DeleteContents(At(tree_.Path()));
  EXPECT_TRUE(std::filesystem::is_empty(tree_.Path()));
  ExpectOutsideUntouched();

  BuildTree();
  DeleteRecursive(At(tree_.Path()));
  EXPECT_FALSE(Present(tree_.Path()));
  ExpectOutsideUntouched();
}

TEST_F(FileTreeOperationsTest, CopyTakesLinksAsLinks) {
  TemporaryDirectory target;
  // Gives "a" unusual permissions and "top" the set-user bit, so the copy can be checked to keep
  // the permissions but drop that bit: 04751 becomes 0751.
  ASSERT_EQ(chmod((tree_ / "a").c_str(), 0750), 0);
  ASSERT_EQ(chmod((tree_ / "top").c_str(), 04751), 0);
  // The first timespec is the access time and the second the modification time, so the copy must
  // carry 1100000000 seconds and 500 nanoseconds as its modification time.
  const struct timespec past[2] = {{1000000000, 0}, {1100000000, 500}};
  ASSERT_EQ(utimensat(AT_FDCWD, (tree_ / "a/b/deep").c_str(), past, 0), 0);

  CopyFile(At(tree_.Path()), At(target / "copy"));
  EXPECT_EQ(Content(target / "copy/top"), "top data");
  EXPECT_EQ(Content(target / "copy/a/b/deep"), "deep data");
  EXPECT_EQ(LinkText(target / "copy/a/toDir"), outside_ / "dir");
  EXPECT_EQ(LinkText(target / "copy/a/b/toFile"), outside_ / "file");
  EXPECT_TRUE(S_ISLNK(LinkStatus(target / "copy/a/toDir").st_mode));
  EXPECT_TRUE(S_ISLNK(LinkStatus(target / "copy/a/b/toFile").st_mode));
  // Permissions and times are kept, set-user and set-group bits are not.
  EXPECT_EQ(LinkStatus(target / "copy/a").st_mode & 07777, 0750u);
  EXPECT_EQ(LinkStatus(target / "copy/top").st_mode & 07777, 0751u);
  EXPECT_EQ(LinkStatus(target / "copy/a/b/deep").st_mtim.tv_sec, 1100000000);
  EXPECT_EQ(LinkStatus(target / "copy/a/b/deep").st_mtim.tv_nsec, 500);
  ExpectOutsideUntouched();

  // A link at the top is copied as a link too.
  CopyFile(At(tree_ / "a/toDir"), At(target / "linkCopy"));
  EXPECT_EQ(LinkText(target / "linkCopy"), outside_ / "dir");
}

// "into/a" already exists with a file in it, so the copy must merge into it and keep "already".
// The link to a directory is left out, while the link to a file is copied as a link.
TEST_F(FileTreeOperationsTest, ContentsCopyLeavesOutLinksToDirectories) {
  TemporaryDirectory target;
  MakeDirectory(target / "into");
  MakeDirectory(target / "into/a");
  target.WriteFile("into/a/already", "kept");
  CopyDirectoryContents(At(tree_.Path()), At(target / "into"));
  EXPECT_EQ(Content(target / "into/top"), "top data");
  EXPECT_EQ(Content(target / "into/a/b/deep"), "deep data");
  EXPECT_EQ(Content(target / "into/a/already"), "kept");
  EXPECT_FALSE(Present(target / "into/a/toDir"));
  EXPECT_EQ(LinkText(target / "into/a/b/toFile"), outside_ / "file");
  ExpectOutsideUntouched();
}

// Names already in the target fail: a file after the whole retry schedule,
// a directory that is no directory (a link to one included) at once.
TEST_F(FileTreeOperationsTest, ContentsCopyOntoTakenNames) {
  // Each row gives the name taken in the target, whether it is taken by a link to a directory, the
  // expected outcome, and the number of sleeps. A taken file name is retried through the whole
  // schedule (8 sleeps), while a taken directory name fails at once with no sleep.
  const struct {
    const char* taken;
    bool linkToDirectory;
    std::string outcome;
    size_t sleeps;
  } cases[] = {
      {"top", false, Thrown<FileFoundError>("top"), 8},
      {"a", false, Thrown<FileFoundError>("a"), 0},
      {"a", true, Thrown<FileFoundError>("a"), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.taken) + (c.linkToDirectory ? " link" : ""));
    TemporaryDirectory target;
    if (c.linkToDirectory) {
      MakeLink(outside_ / "dir", target / c.taken);
    } else {
      target.WriteFile(c.taken, "taken");
    }
    SleepRecorder sleeps;
    EXPECT_EQ(
        Outcome(target.Path(), [&] { CopyDirectoryContents(At(tree_.Path()), At(target.Path())); }),
        c.outcome);
    EXPECT_EQ(sleeps.Sleeps().size(), c.sleeps);
    // If the copy had gone through the link named "a" into outside_/dir, tree_'s "a/b" would have
    // appeared there as "dir/b".
    EXPECT_FALSE(Present(outside_ / "dir/b"));  // nothing was written through the link
  }
}

// The copy lands inside the tree being copied, so the copy must not contain a copy of itself:
// "copy/b/deep" is there, but no "copy/b/copy".
TEST_F(FileTreeOperationsTest, CopyIntoItsOwnTreeLeavesOutTheCopy) {
  CopyFile(At(tree_ / "a"), At(tree_ / "a/b/copy"));
  EXPECT_EQ(Content(tree_ / "a/b/copy/b/deep"), "deep data");
  EXPECT_FALSE(Present(tree_ / "a/b/copy/b/copy"));
}

// Another process reads the target's name as fast as it can while the
// target is replaced again and again; it must find a file every time.
TEST(FileOperationsTest, ReplacedFileIsNeverMissing) {
  TemporaryDirectory directory;
  const std::string target = directory.WriteFile("request.xml", "start");
  // MAP_SHARED anonymous memory survives fork as the same pages, so the reader's counters and the
  // stop flag are seen by both processes.
  struct Shared {
    std::atomic<bool> stop;
    std::atomic<long> reads;
    std::atomic<long> missing;
  };
  void* memory =
      mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  Shared* shared = new (memory) Shared{{false}, {0}, {0}};
  const pid_t reader = fork();
  ASSERT_NE(reader, -1);
  // In the child: each failed open with ENOENT counts as a moment the target's name was missing.
  // Other failures are counted only as reads.
  if (reader == 0) {
    while (!shared->stop.load()) {
      const int file = open(target.c_str(), O_RDONLY);
      if (file >= 0) {
        close(file);
      } else if (errno == ENOENT) {
        shared->missing.fetch_add(1);
      }
      shared->reads.fetch_add(1);
    }
    // _exit ends the child without running the test framework's exit handlers or destructors a
    // second time.
    _exit(0);
  }
  while (shared->reads.load() == 0) sched_yield();
  const FileLocation temporary = At(directory / "requestTemp.xml");
  const FileLocation final = At(target);
  // Every round replaces a file with a file, which ForceMoveFile does in one step without deleting
  // the target first, so the reader must never see the name missing.
  for (int i = 0; i < 1000; ++i) {
    directory.WriteFile("requestTemp.xml", std::to_string(i));
    ForceMoveFile(temporary, final);
  }
  // Read before stop is set, so the count covers the time the replacing ran. More than one read
  // shows the reader was really running alongside.
  const long readsDuring = shared->reads.load();
  shared->stop.store(true);
  int status = 0;
  ASSERT_EQ(waitpid(reader, &status, 0), reader);
  EXPECT_EQ(shared->missing.load(), 0);
  EXPECT_GT(readsDuring, 1);
  // The last round wrote "999", and every move took away the temporary name.
  EXPECT_EQ(Content(target), "999");
  EXPECT_FALSE(Present(directory / "requestTemp.xml"));
  munmap(memory, sizeof(Shared));
}

// A directory on another volume than the temporary directory, when the
// machine has one we may write to.
class FileOperationsAcrossVolumesTest : public ::testing::Test {
 protected:
  // mkdtemp fills in the X's in place. path_ is set before the device check, so TearDown removes
  // the directory even when the test is skipped. Equal st_dev values mean the same volume, where a
  // move would never need to copy.
  void SetUp() override {
    char pattern[] = "/dev/shm/kve-test-XXXXXX";
    struct stat here;
    struct stat there;
    if (mkdtemp(pattern) == nullptr) GTEST_SKIP() << "no /dev/shm to write to";
    path_ = pattern;
    if (stat(local_.Path().c_str(), &here) != 0 || stat(path_.c_str(), &there) != 0 ||
        here.st_dev == there.st_dev) {
      GTEST_SKIP() << "/dev/shm is on the same volume";
    }
  }
  void TearDown() override {
    std::error_code ignored;
    // The error_code form of remove_all does not throw, so a failed cleanup cannot fail the test.
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }

  TemporaryDirectory local_;
  std::string path_;
};

// Moving across volumes must copy and then delete: a file, then a tree whose link is copied as a
// link, with its outside target left alone. Then ForceMoveFile must replace "file" on the other
// volume, leaving only "file" and "tree" there.
TEST_F(FileOperationsAcrossVolumesTest, MovesCopyThenDelete) {
  local_.WriteFile("file", "file data");
  MoveFile(At(local_ / "file"), At(path_ + "/file"));
  EXPECT_EQ(Content(path_ + "/file"), "file data");
  EXPECT_FALSE(Present(local_ / "file"));

  MakeDirectory(local_ / "tree");
  MakeDirectory(local_ / "tree/sub");
  local_.WriteFile("tree/sub/deep", "deep data");
  local_.WriteFile("outside", "outside data");
  MakeLink(local_ / "outside", local_ / "tree/toOutside");
  MoveFile(At(local_ / "tree"), At(path_ + "/tree"));
  EXPECT_EQ(Content(path_ + "/tree/sub/deep"), "deep data");
  EXPECT_EQ(LinkText(path_ + "/tree/toOutside"), local_ / "outside");
  EXPECT_FALSE(Present(local_ / "tree"));
  EXPECT_EQ(Content(local_ / "outside"), "outside data");

  local_.WriteFile("new", "new data");
  ForceMoveFile(At(local_ / "new"), At(path_ + "/file"));
  EXPECT_EQ(Content(path_ + "/file"), "new data");
  EXPECT_FALSE(Present(local_ / "new"));
  // The replacing copy went through a name of its own, which is gone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path_),
                          std::filesystem::directory_iterator()),
            2);
}

// Each row gives the starting mode, the mask, whether execute is added, and the expected mode.
// Adding gives the mode with all execute bits, less the mask: 0666 with 0111 is 0777, and with
// mask 077 that is 0700. Taking away clears the execute bits alone: 0711 becomes 0600.
TEST(FileOperationsTest, ExecutePermission) {
  const struct {
    mode_t before;
    mode_t mask;
    bool executable;
    mode_t after;
  } cases[] = {
      {0644, 022, true, 0755}, {0755, 022, false, 0644}, {0666, 077, true, 0700},
      {0600, 000, true, 0711}, {0711, 022, false, 0600},
  };
  TemporaryDirectory directory;
  const std::string path = directory.WriteFile("file", "x");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    const ScopedUmask mask(c.mask);
    ASSERT_EQ(chmod(path.c_str(), c.before), 0);
    SetFileExecutable(At(path), c.executable);
    EXPECT_EQ(LinkStatus(path).st_mode & 07777, c.after);
  }
  // Unlike the other operations, this failure must be exactly FileIOError, carrying the path and
  // the system's error number, here ENOENT.
  try {
    SetFileExecutable(At(directory / "missing"), true);
    ADD_FAILURE() << "no error";
  } catch (const FileIOError& e) {
    EXPECT_EQ(typeid(e), typeid(FileIOError));
    EXPECT_EQ(e.FirstPath(), directory / "missing");
    EXPECT_EQ(e.GetCode(), ENOENT);
  }
}

// SetFileReadOnly returns false both for a missing object and after locking, since nothing is ever
// locked here. CalculateFreeSpace passes an empty location on, so it fails with
// CFURLGetFSRefFailed instead of EmptyFileLocationError.
TEST(FileOperationsTest, ReadOnlyAndFreeSpace) {
  TemporaryDirectory directory;
  const std::string path = directory.WriteFile("file", "x");
  EXPECT_FALSE(SetFileReadOnly(At(directory / "missing"), true));
  // Nothing is ever locked here.
  EXPECT_FALSE(SetFileReadOnly(At(path), true));
  EXPECT_FALSE(SetFileReadOnly(At(path), false));
  EXPECT_THROW(SetFileReadOnly(FileLocation(), true), EmptyFileLocationError);

  EXPECT_GT(CalculateFreeSpace(At(directory.Path())), 0u);
  EXPECT_THROW(CalculateFreeSpace(At(directory / "missing")), CFURLGetFSRefFailed);
  EXPECT_THROW(CalculateFreeSpace(FileLocation()), CFURLGetFSRefFailed);
}

// Each row names the operation as it must appear in the log and a location it fails on at every
// attempt, so every form must sleep the full schedule, make nine attempts and write one failed
// report.
TEST(FileOperationsTest, RetryingFormsLogUnderTheirNames) {
  const struct {
    const char* name;
    std::function<void(const FileLocation&, const FileLocation&, const FileRetryLog&)> operation;
    const char* at;  // a location the operation fails on every time
    // nullptr for one-location forms. The loop still passes an "unused" location, which such forms
    // must leave out of the report.
    const char* second;
    std::string outcome;
  } cases[] = {
      {"DeleteRecursive", [](auto& a, auto&, auto& log) { ForceDeleteRecursiveWithRetry(a, log); },
       "file", nullptr, Thrown<DirectoryNotFoundError>("file")},
      {"DeleteContents", [](auto& a, auto&, auto& log) { ForceDeleteContents(a, log); }, "file",
       nullptr, Thrown<DirectoryNotFoundError>("file")},
      {"ForceNonexistence", [](auto& a, auto&, auto& log) { ForceNonexistenceWithRetry(a, log); },
       "fullDir", nullptr, Thrown<DirectoryNotEmpty>("fullDir")},
      {"DeleteFile", [](auto& a, auto&, auto& log) { DeleteFileWithRetry(a, log); }, "missing",
       nullptr, Thrown<FileNotFoundError>("missing")},
      {"DeleteDirectory", [](auto& a, auto&, auto& log) { DeleteDirectoryWithRetry(a, log); },
       "missing", nullptr, Thrown<DirectoryNotFoundError>("missing")},
      {"ForceCopyFile", [](auto& a, auto& b, auto& log) { ForceCopyFileWithRetry(a, b, log); },
       "missing", "new", Thrown<CFURLGetFSRefFailed>()},
      {"ForceMoveFile", [](auto& a, auto& b, auto& log) { ForceMoveFileWithRetry(a, b, log); },
       "missing", "new", Thrown<FileNotFoundError>("missing")},
      {"CopyFile", [](auto& a, auto& b, auto& log) { CopyFileWithRetry(a, b, log); }, "file",
       "other", Thrown<FileFoundError>("other")},
      {"MoveFile", [](auto& a, auto& b, auto& log) { MoveFileWithRetry(a, b, log); }, "missing",
       "new", Thrown<FileNotFoundError>("missing")},
      {"ForceDirectoryExistenceWithInfo",
       [](auto& a, auto&, auto& log) {
         ForceDirectoryExistenceWithInfoWithRetry(a, DirectoryCreatingInfo(), log);
       },
       "missing/x", nullptr, Thrown<CFURLGetFSRefFailed>()},
      {"ForceDirectoryExistence",
       [](auto& a, auto&, auto& log) { ForceDirectoryExistenceWithRetry(a, log); }, "missing/x",
       nullptr, Thrown<CFURLGetFSRefFailed>()},
      {"CreateDirectory",
       [](auto& a, auto&, auto& log) { CreateDirectoryWithRetry(a, DirectoryCreatingInfo(), log); },
       "file", nullptr, Thrown<DirectoryExists>()},
      {"CreateFile",
       [](auto& a, auto&, auto& log) { CreateFileWithRetry(a, FileCreatingInfo(), log); }, "file",
       nullptr, Thrown<FileExists>("file")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Fixture fixture;
    const FileLocation first = fixture.Location(c.at);
    const FileLocation second = fixture.Location(c.second == nullptr ? "unused" : c.second);
    {
      SleepRecorder sleeps;
      RecordingRetryLog log;
      EXPECT_EQ(fixture.Outcome([&] { c.operation(first, second, log); }), c.outcome);
      EXPECT_EQ(sleeps.Sleeps(), kFullSchedule);
      ASSERT_EQ(log.Reports().size(), 1u);
      const RecordingRetryLog::Report& report = log.Reports()[0];
      EXPECT_FALSE(report.success);
      EXPECT_EQ(report.operation, c.name);
      // Compared by address: the report must hold the caller's own location objects, not copies.
      EXPECT_EQ(report.first, &first);
      EXPECT_EQ(report.second, c.second == nullptr ? nullptr : &second);
      EXPECT_EQ(report.attempts, 9u);
    }
    // An empty location is given back at once.
    SleepRecorder sleeps;
    RecordingRetryLog log;
    // The expected result is no sleep and no report, so an empty location fails at once and is
    // never retried.
    EXPECT_EQ(fixture.Outcome([&] { c.operation(FileLocation(), second, log); }),
              Thrown<EmptyFileLocationError>());
    EXPECT_TRUE(sleeps.Sleeps().empty());
    EXPECT_TRUE(log.Reports().empty());
  }
}

// The source is missing at first. The callback writes it during the second sleep (index 1):
// attempt 1 fails, sleep 25, attempt 2 fails, sleep 50, then attempt 3 succeeds. That gives two
// sleeps and a successful report with three attempts.
TEST(FileOperationsTest, RetriedMoveSucceedsOnceTheSourceIsThere) {
  const Fixture fixture;
  const FileLocation source = fixture.Location("requestTemp.xml");
  const FileLocation target = fixture.Location("other");
  SleepRecorder sleeps;
  sleeps.OnSleep([&](size_t index, unsigned int) {
    if (index == 1) fixture.Directory().WriteFile("requestTemp.xml", "request");
  });
  RecordingRetryLog log;
  ForceMoveFileWithRetry(source, target, log);
  EXPECT_EQ(Content(fixture.Path("other")), "request");
  EXPECT_EQ(sleeps.Sleeps(), (std::vector<unsigned int>{25, 50}));
  ASSERT_EQ(log.Reports().size(), 1u);
  EXPECT_TRUE(log.Reports()[0].success);
  EXPECT_EQ(log.Reports()[0].operation, "ForceMoveFile");
  EXPECT_EQ(log.Reports()[0].attempts, 3u);
}

// None of these should sleep or log. For ForceNonexistenceWithRetry, which has no existence check
// of its own, this means a success at the first attempt leaves no report.
TEST(FileOperationsTest, ForcedDeletionsOfNothingDoNotTry) {
  const Fixture fixture;
  SleepRecorder sleeps;
  RecordingRetryLog log;
  ForceNonexistenceWithRetry(fixture.Location("missing"), log);
  ForceDeleteRecursiveWithRetry(fixture.Location("missing"), log);
  ForceDeleteContents(fixture.Location("missing"), log);
  EXPECT_TRUE(sleeps.Sleeps().empty());
  EXPECT_TRUE(log.Reports().empty());
}

}  // namespace
