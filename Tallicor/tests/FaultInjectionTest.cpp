// Faults injected around whole runs of the tool and of the C library: an
// agent that dies mid-exchange or answers with a cut-off document, a missing
// response directory, a request directory the tool may not write, a volume
// that fills up, a lock held elsewhere or left by a killed tool, and links
// planted where the tool writes. Each run must end within its time budget
// with its documented status, lose no request and touch nothing outside the
// agent's directories.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "EndToEnd.h"
#include "LockHolder.h"
#include "testing/AgentSandbox.h"
#include "testing/FileContents.h"
#include "testing/ProgramRun.h"
#include "testing/TemporaryDirectory.h"

namespace fs = std::filesystem;
using std::chrono::seconds;
using std::chrono::steady_clock;

namespace {

// One exchange waits at most this long for the agent; a run may take a few
// seconds more to start and to end its processes.
constexpr seconds kExchangeBudget(10);
constexpr seconds kLeeway(5);

const std::string kLockFile = kRequestDirectory + "/lockfile";

// Conditions under which permission bits bind the tool: as root they do not,
// so the tool then runs as "nobody". None when that is not possible here.
std::optional<ChildConditions> BoundByPermissions() {
  if (geteuid() != 0) return ChildConditions{};
  const passwd* const nobody = getpwnam("nobody");
  if (nobody == nullptr) return std::nullopt;
  ChildConditions conditions;
  conditions.user = nobody->pw_uid;
  conditions.group = nobody->pw_gid;
  // The sandbox must be open to that user: the tool has to find the agent
  // installed before it gets to write anything.
  if (RunProgram({"/usr/bin/test", "-r", kAgentVersionFilePath}, conditions).exitStatus != 0) {
    return std::nullopt;
  }
  return conditions;
}

// Gives a path the permission bits for the life of the object.
class ModeForAWhile {
 public:
  ModeForAWhile(const std::string& path, fs::perms mode)
      : path_(path), before_(fs::status(path).permissions()) {
    fs::permissions(path_, mode);
  }
  ModeForAWhile(const ModeForAWhile&) = delete;
  ModeForAWhile& operator=(const ModeForAWhile&) = delete;
  ~ModeForAWhile() { fs::permissions(path_, before_); }

 private:
  const std::string path_;
  const fs::perms before_;
};

class FaultInjectionTest : public ::testing::Test {
 protected:
  AgentSandbox sandbox_{AgentSandbox::Start::kExchange};
};

TEST_F(FaultInjectionTest, AgentKilledMidExchangeThenTheStaleRequestIsHandled) {
  {
    const Agent agent("dies-taking-progress");
    const auto start = steady_clock::now();
    EXPECT_RUN(RunProgram({CLIENT_PATH, "http://site", "Doc.xml", "0"}),
               "before open: -6 -8 -6\n"
               "open: 0\n"
               "open again: -15\n"
               "progress: state -7, error 0\n"  // taken, and then no answer came
               "close: -3\n"                    // no agent left to take it
               "after close: -8 -6\n",
               0);
    EXPECT_LT(steady_clock::now() - start, 2 * kExchangeBudget + kLeeway);
  }
  // The close request was not lost: it waits for the agent, and keeps new
  // requests out until the agent has handled it.
  EXPECT_EQ(Names(kRequestDirectory), (std::set<std::string>{"lockfile", "request.xml"}));
  {
    const Agent notTaking("never-take");
    EXPECT_RUN(RunTallicor({"-d"}), OpenError(-5), 1);
  }
  const Agent restarted("zero-items");
  ASSERT_TRUE(Eventually([] { return !fs::exists(kRequestFile); }));
  EXPECT_RUN(RunTallicor({"-d"}), "COMPLIANCE_ResultCount is 0.\n", 0);
  EXPECT_EQ(Names(kRequestDirectory), std::set<std::string>{"lockfile"});
}

TEST_F(FaultInjectionTest, TruncatedResponseCompletedLater) {
  const Agent agent("truncated");
  const auto start = steady_clock::now();
  EXPECT_RUN(RunTallicor({"-d"}), "COMPLIANCE_ResultCount is 0.\n", 0);
  // Refused at the first look (1 s), read at the second (3 s); then one
  // second each for progress and close.
  EXPECT_GE(steady_clock::now() - start, seconds(5));
}

TEST_F(FaultInjectionTest, ResponseDirectoryMissing) {
  fs::remove_all(kResponseDirectory);
  const Agent agent("no-answer");  // takes the request; there is nowhere to answer
  const auto start = steady_clock::now();
  EXPECT_RUN(RunTallicor(kOpenArguments), OpenError(-7), 1);
  EXPECT_LT(steady_clock::now() - start, kExchangeBudget + kLeeway);
  // The directory is the agent's to make, never the tool's.
  EXPECT_FALSE(fs::exists(kResponseDirectory));
  EXPECT_EQ(Names(kRequestDirectory), std::set<std::string>{"lockfile"});
}

TEST_F(FaultInjectionTest, RequestDirectoryNotWritable) {
  const std::optional<ChildConditions> bound = BoundByPermissions();
  if (!bound) GTEST_SKIP() << "no user here for whom permission bits count can reach the sandbox";
  const Agent agent("never-take");
  // The lock file is there and open to everyone; only new entries cannot be made.
  WriteBytes(kLockFile, "");
  fs::permissions(kLockFile, fs::perms(0666));
  {
    const ModeForAWhile readOnly(kRequestDirectory, fs::perms(0555));
    EXPECT_RUN(RunTallicor(kOpenArguments, *bound), OpenError(-17), 1);
  }
  EXPECT_EQ(Names(kRequestDirectory), std::set<std::string>{"lockfile"});
}

TEST_F(FaultInjectionTest, VolumeFullWhileWritingTheRequest) {
  {
    const Agent agent("never-take");
    ChildConditions full;
    full.fileSizeLimit = 64;  // the request document needs about 200 bytes
    EXPECT_RUN(RunTallicor(kOpenArguments, full), OpenError(-17), 1);
    // Neither a partial request in place nor a temporary file left behind.
    EXPECT_EQ(Names(kRequestDirectory), std::set<std::string>{"lockfile"});
  }
  // With room again, the same request goes through.
  const Agent answering("zero-items");
  EXPECT_RUN(RunTallicor(kOpenArguments), "COMPLIANCE_ResultCount is 0.\n", 0);
}

TEST_F(FaultInjectionTest, LockHeldByAnotherProcess) {
  const Agent agent("zero-items");
  {
    const LockHolder other(kLockFile);
    ASSERT_TRUE(other.Holds());
    const auto start = steady_clock::now();
    EXPECT_RUN_TOLD(
        RunTallicor({"-d"}), OpenError(-6),
        LockNotTaken("another process holds it (process " + std::to_string(other.Pid()) + ")"), 1);
    EXPECT_LT(steady_clock::now() - start, kLeeway);  // refused, not waited for
    EXPECT_EQ(LockHolderOf(kLockFile), other.Pid());
    EXPECT_EQ(Names(kRequestDirectory), std::set<std::string>{"lockfile"});
  }
  EXPECT_RUN(RunTallicor({"-d"}), "COMPLIANCE_ResultCount is 0.\n", 0);
}

// Before the agent ever ran there is no request folder, and for another user
// the lock file is closed: the tool says which, not that another process
// holds the lock.
TEST_F(FaultInjectionTest, ALockNotTakenSaysWhy) {
  fs::remove_all(kRequestDirectory);
  EXPECT_RUN_TOLD(RunTallicor({"-d"}), OpenError(-6),
                  LockNotTaken("there is no request folder yet (" + kRequestDirectory +
                               "); the agent makes it when it first runs"),
                  1);
  const std::optional<ChildConditions> other = BoundByPermissions();
  if (geteuid() != 0 || !other) GTEST_SKIP() << "needs root and a sandbox nobody can reach";
  fs::create_directories(kRequestDirectory);
  WriteBytes(kLockFile, "");
  fs::permissions(kLockFile, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_RUN_TOLD(
      RunTallicor({"-d"}, *other), OpenError(-6),
      LockNotTaken("the lock file " + kLockFile + " cannot be opened (Permission denied)"), 1);
}

TEST_F(FaultInjectionTest, ToolKilledWhileHoldingTheLock) {
  {
    const Agent agent("stalls-on-progress");
    RunningProgram tool({TALLICOR_PATH, "-d"});
    // Opened, and waiting for its progress request to be taken.
    ASSERT_TRUE(
        Eventually([] { return Content(kRequestFile).find(">Progress<") != std::string::npos; }));
    ASSERT_EQ(LockHolderOf(kLockFile), tool.Pid());
    tool.Kill();
    tool.Wait();
    // The lock went with the process; its request stays for the agent.
    EXPECT_EQ(LockHolderOf(kLockFile), 0);
    EXPECT_RUN(RunTallicor({"-d"}), OpenError(-5), 1);
  }
  const Agent restarted("zero-items");
  ASSERT_TRUE(Eventually([] { return !fs::exists(kRequestFile); }));
  EXPECT_RUN(RunTallicor({"-d"}), "COMPLIANCE_ResultCount is 0.\n", 0);
}

// With a creation mask of 0 for the tool and the agent alike, nothing in the
// exchange becomes writable by others, and only the owner can lock.
TEST_F(FaultInjectionTest, NothingInTheExchangeIsOpenToOthersWhateverTheMask) {
  fs::remove_all(kRequestDirectory);
  ChildConditions open;
  open.creationMask = 0;
  const Agent agent("zero-items", open);
  // The agent makes the request folder on its first look for a request; the
  // lock file lives in it, so the tool can only lock once that look is done.
  ASSERT_TRUE(Eventually([] { return fs::is_directory(kRequestDirectory); }));
  EXPECT_RUN(RunTallicor({"-d"}, open), "COMPLIANCE_ResultCount is 0.\n", 0);
  EXPECT_EQ(fs::status(kRequestDirectory).permissions(), fs::perms(0755));
  EXPECT_EQ(fs::status(kLockFile).permissions(), fs::perms(0600));
  for (const std::string& directory : {kRequestDirectory, kResponseDirectory}) {
    for (const auto& entry : fs::directory_iterator(directory)) {
      SCOPED_TRACE(entry.path().string());
      const fs::perms mode = fs::symlink_status(entry.path()).permissions();
      EXPECT_EQ(mode & (fs::perms::group_write | fs::perms::others_write), fs::perms::none);
    }
  }
}

// A second user who could open the lock file could hold a shared lock on it
// for as long as it likes, and every open would be refused with -6.
TEST_F(FaultInjectionTest, AnotherUserCannotKeepRequestsOut) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as a second user (nobody)";
  const std::optional<ChildConditions> other = BoundByPermissions();
  if (!other) GTEST_SKIP() << "the user nobody cannot reach the sandbox here";
  fs::remove(kLockFile);
  const Agent agent("zero-items");
  EXPECT_RUN(RunTallicor({"-d"}), "COMPLIANCE_ResultCount is 0.\n", 0);
  RunningProgram holder({"/usr/bin/python3", "-c",
                         "import fcntl, os, sys, time\n"
                         "file = os.open(sys.argv[1], os.O_RDONLY)\n"
                         "fcntl.lockf(file, fcntl.LOCK_SH | fcntl.LOCK_NB)\n"
                         "time.sleep(60)\n",
                         kLockFile},
                        *other);
  EXPECT_RUN(RunTallicor({"-d"}), "COMPLIANCE_ResultCount is 0.\n", 0);
  const ProgramOutput held = holder.Wait();
  EXPECT_NE(held.exitStatus, 0);
  EXPECT_NE(held.err.find("PermissionError"), std::string::npos) << held.err;
}

// A response beyond the readers' bound is refused before it is read: the
// tool's memory stays far below the document's size.
TEST_F(FaultInjectionTest, ResponseBeyondTheBoundIsRefusedUnread) {
  const Agent agent("oversized");
  const auto start = steady_clock::now();
  const ProgramOutput run = RunTallicor(kOpenArguments);
  EXPECT_EQ(run.out, OpenError(-7));
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_LT(steady_clock::now() - start, kExchangeBudget + kLeeway);
  EXPECT_LT(run.peakKilobytes, 64 * 1024);
}

// A link planted in the request directory under a name the tool uses, to a
// file outside, present or not: the tool refuses the request (or, for the
// temporary document, removes the link and makes the document afresh), and
// the file outside is neither created, nor changed, nor locked.
TEST_F(FaultInjectionTest, PlantedLinksAreNeverFollowed) {
  const Agent agent("zero-items");  // would answer any request that got through
  const struct {
    const char* name;
    std::string out;
    std::string err;
    int exitStatus;
    std::set<std::string> left;  // what the request directory holds afterwards
  } cases[] = {
      {"lockfile",
       OpenError(-6),
       LockNotTaken("the lock file " + kLockFile + " is a symbolic link, which is never followed"),
       1,
       {"lockfile"}},
      {"request.xml", OpenError(-5), "", 1, {"lockfile", "request.xml"}},
      // The link is taken out of the way and the document made afresh;
      // nothing is written through it.
      {"requestTemp.xml", "COMPLIANCE_ResultCount is 0.\n", "", 0, {"lockfile"}},
  };
  for (const auto& c : cases) {
    for (const bool present : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (present ? " to a file" : " to nothing"));
      sandbox_.ResetExchange();
      const TemporaryDirectory outside;
      const std::string target = outside / "target";
      if (present) WriteBytes(target, "outside\n");
      ASSERT_EQ(symlink(target.c_str(), (kRequestDirectory + "/" + c.name).c_str()), 0);

      EXPECT_RUN_TOLD(RunTallicor(kOpenArguments), c.out, c.err, c.exitStatus);
      EXPECT_EQ(Names(kRequestDirectory), c.left);
      EXPECT_EQ(fs::exists(target), present);
      if (present) {
        EXPECT_EQ(Content(target), "outside\n");
      }
    }
  }
}

// What is planted at the response's name and is no file is no answer: a
// link is not followed (its target, a valid answer, is neither read nor
// touched) and a pipe is not waited on; the run ends with -7 within its
// budget and leaves the planted name alone, as it leaves every answer.
TEST_F(FaultInjectionTest, WhatIsNoFileAtTheResponseIsNoAnswerAndNeverReadThrough) {
  const TemporaryDirectory outside;
  const Canary canary(outside / "response.xml",
                      "<KVETallicorResponse Version=\"1.0\"><ResponseType>Open</ResponseType>"
                      "</KVETallicorResponse>");
  for (const Planted kind : {Planted::kLink, Planted::kPipe}) {
    SCOPED_TRACE(PlantedName(kind));
    sandbox_.ResetExchange();
    ASSERT_TRUE(Plant(kind, kResponseFile, canary.Path()));
    const Agent agent("no-answer");
    const auto start = steady_clock::now();
    EXPECT_RUN(RunTallicor(kOpenArguments), OpenError(-7), 1);
    EXPECT_LT(steady_clock::now() - start, kExchangeBudget + kLeeway);
    EXPECT_TRUE(Present(kResponseFile));
    EXPECT_TRUE(canary.Untouched());
  }
}

}  // namespace
