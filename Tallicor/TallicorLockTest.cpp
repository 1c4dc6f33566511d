/*
 * Tests the lock file with real processes. A forked child opens the file, tries the lock, and
 * reports by exit code whether another process could take it. The InterProcessLock cases run in a
 * fresh temporary folder: exclusion, release on destruction, close-on-exec, mode, other users,
 * links and killed holders. The TallicorLock cases use the agent's request folder and the one
 * process-wide lock. The last cases check each refusal phrase and the library's snprintf-like copy
 * of it.
 */
#include "TallicorLock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "LockHolder.h"
#include "Platform/SystemPaths.h"
#include "tallicor/compliance.h"
#include "testing/ScopedCreationMask.h"

namespace fs = std::filesystem;

namespace {

// Whether another process could take the lock on path right now.
bool OtherProcessCanLock(const std::string& path) {
  // A child is needed because record locks belong to the process: a lock asked for in this process
  // never conflicts with its own.
  const pid_t child = fork();
  if (child == 0) {
    try {
      InterProcessLock lock(path.c_str());
      // _exit keeps the child from running the parent's exit handlers; 0 means granted, 1 refused,
      // 2 the file could not be opened.
      _exit(lock.Lock() ? 0 : 1);
    } catch (const InterProcessLockCreateError&) {
      _exit(2);
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  // Only a normal exit with 0 counts; a crash or codes 1 and 2 all mean no.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class InterProcessLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the XXXXXX in place, so pattern names the new folder afterwards.
    char pattern[] = "/tmp/lock-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    path_ = dir_ + "/lockfile";
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string dir_;
  std::string path_;
};

TEST_F(InterProcessLockTest, ExcludesOtherProcessesUntilUnlocked) {
  InterProcessLock lock(path_.c_str());
  EXPECT_TRUE(fs::exists(path_));
  // Opening takes no lock; other processes are kept out only once Lock succeeds.
  EXPECT_TRUE(OtherProcessCanLock(path_));
  ASSERT_TRUE(lock.Lock());
  EXPECT_FALSE(OtherProcessCanLock(path_));
  lock.Unlock();
  EXPECT_TRUE(OtherProcessCanLock(path_));
}

TEST_F(InterProcessLockTest, DestructionReleasesAndKeepsTheFile) {
  {
    InterProcessLock lock(path_.c_str());
    ASSERT_TRUE(lock.Lock());
  }
  EXPECT_TRUE(OtherProcessCanLock(path_));
  EXPECT_TRUE(fs::exists(path_));
}

TEST_F(InterProcessLockTest, MissingDirectoryIsACreateError) {
  const std::string missing = dir_ + "/absent/lockfile";
  // O_CREAT makes only the last component, so a missing parent makes open fail and the constructor
  // throw.
  EXPECT_THROW(InterProcessLock lock(missing.c_str()), InterProcessLockCreateError);
}

TEST_F(InterProcessLockTest, DescriptorIsClosedOnExec) {
  InterProcessLock lock(path_.c_str());
  // The newest descriptor is the lock file's; find it through /proc.
  bool found = false;
  // Each entry under /proc/self/fd links to what its descriptor names; every descriptor that
  // points at the lock file is checked.
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (fs::read_symlink(entry.path(), error) != fs::path(path_)) continue;
    const int fd = std::stoi(entry.path().filename().string());
    EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
    found = true;
  }
  EXPECT_TRUE(found);
}

// Whoever can open the lock file can hold a shared lock on it that keeps
// every request out: only its owner may, whatever the creation mask, and a
// file left more open by an earlier version is closed up.
TEST_F(InterProcessLockTest, OnlyTheOwnerCanOpenTheLockFile) {
  // A mask of 0 strips nothing, so 0600 must come from the open mode or from fchmod.
  const ScopedCreationMask open(0);
  for (const bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "left open by an earlier version" : "new");
    fs::remove(path_);
    if (existing) {
      // A 0666 file already in place checks that the constructor narrows an existing file too, not
      // just a new one.
      std::ofstream(path_) << "";
      fs::permissions(path_, fs::perms(0666));
    }
    const InterProcessLock lock(path_.c_str());
    EXPECT_EQ(fs::status(path_).permissions(), fs::perms(0600));
  }
}

TEST_F(InterProcessLockTest, AnotherUserCannotHoldASharedLock) {
  // Switching to another user needs root, so the test is skipped otherwise.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as a second user (nobody)";
  const passwd* const nobody = getpwnam("nobody");
  if (nobody == nullptr) GTEST_SKIP() << "no user nobody here";
  // With the folder open to all, a refusal can come only from the file's own mode.
  fs::permissions(dir_, fs::perms(0755));  // the directory itself is open to all
  const InterProcessLock lock(path_.c_str());
  const pid_t child = fork();
  if (child == 0) {
    // The group is set first, since after setuid the process could no longer change it; 2 marks
    // either step failing.
    if (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(2);
    const int file = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) _exit(1);
    struct flock shared = {};
    shared.l_type = F_RDLCK;
    shared.l_whence = SEEK_SET;
    _exit(fcntl(file, F_SETLK, &shared) == 0 ? 0 : 3);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  // Exit 1 means open itself was denied before any lock was tried.
  EXPECT_EQ(WEXITSTATUS(status), 1) << "the other user could open the lock file";
}

TEST_F(InterProcessLockTest, PlantedSymbolicLinkIsNeitherFollowedNorLocked) {
  const std::string outside = dir_ + "/outside";
  // The link points at a path that does not exist, so following it would create a file there.
  ASSERT_EQ(symlink(outside.c_str(), path_.c_str()), 0);
  EXPECT_THROW(InterProcessLock lock(path_.c_str()), InterProcessLockCreateError);
  EXPECT_FALSE(fs::exists(outside));  // never created through the link
}

TEST_F(InterProcessLockTest, LockOfAKilledHolderIsFreeAtOnce) {
  LockHolder holder(path_);
  ASSERT_TRUE(holder.Holds());
  EXPECT_FALSE(OtherProcessCanLock(path_));
  // The lock must be free as soon as the holder is killed, with nothing released by hand.
  holder.Kill();
  EXPECT_TRUE(OtherProcessCanLock(path_));
}

// The process-wide lock on the request directory's lock file.
class TallicorLockTest : public ::testing::Test {
 protected:
  // The folder is made here because the lock creates only the file, never the folder.
  void SetUp() override { fs::create_directories(kAgentRequestDirectoryPath); }
  // Unlocking in TearDown keeps the process-wide lock from carrying into the next test after a
  // failed assertion.
  void TearDown() override { TallicorLock::The().Unlock(); }
};

TEST_F(TallicorLockTest, SecondLockInTheSameProcessIsRefused) {
  ASSERT_TRUE(TallicorLock::The().Lock());
  EXPECT_FALSE(TallicorLock::The().Lock());
  EXPECT_FALSE(OtherProcessCanLock(TallicorLockFilePath()));
  TallicorLock::The().Unlock();
  EXPECT_TRUE(OtherProcessCanLock(TallicorLockFilePath()));
  // After Unlock the handle is null again, so the lock can be taken anew.
  EXPECT_TRUE(TallicorLock::The().Lock());
}

TEST_F(TallicorLockTest, RefusedWhileAnotherProcessHoldsItAndTakenAfterwards) {
  LockHolder other(TallicorLockFilePath());
  ASSERT_TRUE(other.Holds());
  // The lock is refused while held elsewhere and granted once the holder releases it.
  EXPECT_FALSE(TallicorLock::The().Lock());
  other.Release();
  EXPECT_TRUE(TallicorLock::The().Lock());
}

// Every reason has its phrase, the one the tool prints and the library's
// describing function hands to every other language.
TEST(LockRefusalTest, EachReasonHasItsPhrase) {
  using Reason = LockRefusal::Reason;
  const std::string folder = kAgentRequestDirectoryPath;
  const std::string file = TallicorLockFilePath();
  // LockRefusal fills in order reason, error, holder, so {kHeld, 0, 42} names process 42 with no
  // error.
  const struct {
    LockRefusal refusal;
    std::string phrase;
  } cases[] = {
      {{Reason::kNoRequestDirectory},
       "there is no request folder yet (" + folder + "); the agent makes it when it first runs"},
      {{Reason::kDirectoryUnreachable, EACCES},
       "the request folder " + folder + " cannot be reached (Permission denied)"},
      {{Reason::kCannotCreate, EROFS},
       "the lock file cannot be made in " + folder + " (Read-only file system)"},
      {{Reason::kMissingSince}, "the lock file " + file + " was missing a moment ago; try again"},
      {{Reason::kCannotOpen, EACCES},
       "the lock file " + file + " cannot be opened (Permission denied)"},
      {{Reason::kSymbolicLink},
       "the lock file " + file + " is a symbolic link, which is never followed"},
      {{Reason::kCannotLookAt, EINVAL},
       "the lock on " + file + " cannot be looked at (Invalid argument)"},
      {{Reason::kHeld, 0, 42}, "another process holds it (process 42)"},
      {{Reason::kReleasedSince},
       "another process held it a moment ago and has let it go since; try again"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.phrase);
    EXPECT_EQ(DescribeLockRefusal(c.refusal), c.phrase);
  }
}

// The library's describing function looks as the tool does, and hands the
// phrase over as snprintf would: whole, cut short, or only its length.
TEST_F(TallicorLockTest, DescribingFunctionOfTheLibrary) {
  LockHolder other(TallicorLockFilePath());
  ASSERT_TRUE(other.Holds());
  // The live query must find the holder's process id through F_GETLK.
  const std::string phrase = DescribeLockRefusal(WhyTheLockWasNotTaken());
  ASSERT_EQ(phrase, "another process holds it (process " + std::to_string(other.Pid()) + ")");
  const int length = static_cast<int>(phrase.size());

  char whole[256];
  EXPECT_EQ(tallicor_describe_lock_refusal(whole, sizeof whole), length);
  EXPECT_EQ(std::string(whole), phrase);
  char cut[8];
  // As with snprintf, the length is that of the whole phrase in every case: 8 bytes are expected
  // to hold the first 7 characters and a terminator, and a null buffer of size 0 only measures.
  EXPECT_EQ(tallicor_describe_lock_refusal(cut, sizeof cut), length);
  EXPECT_EQ(std::string(cut), phrase.substr(0, sizeof cut - 1));
  EXPECT_EQ(tallicor_describe_lock_refusal(nullptr, 0), length);
}

TEST(TallicorLockPathTest, LockFileIsInTheRequestDirectory) {
  // The lock file must sit directly inside the request directory.
  EXPECT_EQ(std::string(TallicorLockFilePath()),
            std::string(kAgentRequestDirectoryPath) + "/lockfile");
}

}  // namespace
