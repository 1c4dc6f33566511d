/*
 * Tests the process queries and GetBSDProcessList against real processes. NamedChild forks a child
 * that renames itself, reports ready through one pipe and lives until the other pipe is closed, so
 * each query sees a known name and identifier. Churner forks a process that keeps starting and
 * reaping renamed children while snapshots are taken. TakeSnapshot hands the block to a Snapshot,
 * which frees it with free. The death test checks that a broken precondition aborts with its
 * message.
 */
#include "Processes/ProcessQueries.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "Processes/Mac/BSDProcessList.h"

namespace {

// A child process that renames itself and waits until it is told to end.
// Between fork and _exit the child calls only async-signal-safe functions.
class NamedChild {
 public:
  explicit NamedChild(const std::string& name, bool ownGroup = false) {
    int ready[2], hold[2];
    if (pipe(ready) != 0 || pipe(hold) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      // The child must close its copy of hold's write end, or its read would never see end of
      // file.
      close(hold[1]);
      // This puts the child in a group of its own, numbered by the child's identifier.
      if (ownGroup) setpgid(0, 0);
      prctl(PR_SET_NAME, name.c_str(), 0, 0, 0);
      (void)!write(ready[1], "r", 1);
      char byte;
      while (read(hold[0], &byte, 1) > 0) {
      }
      // _exit skips the exit handlers and the stdio buffers copied from the parent.
      _exit(0);
    }
    close(ready[1]);
    close(hold[0]);
    hold_ = hold[1];
    char byte;
    // Waits until the child has renamed itself, so no query sees the name it had at fork.
    EXPECT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
  }
  NamedChild(const NamedChild&) = delete;
  NamedChild& operator=(const NamedChild&) = delete;
  ~NamedChild() { EndAndReap(); }

  pid_t Pid() const { return pid_; }

  // Ends the child and waits for it, so that it is gone from the table.
  void EndAndReap() {
    // Guards against a second call, from the destructor, after an explicit EndAndReap.
    if (hold_ < 0) return;
    close(hold_);
    hold_ = -1;
    int status = 0;
    // Until it is reaped, the ended child stays in the table as a zombie.
    EXPECT_EQ(waitpid(pid_, &status, 0), pid_);
  }

 private:
  pid_t pid_ = -1;
  int hold_ = -1;
};

// A name no other process on the machine has, at most 15 bytes.
std::string UniqueName(const char* prefix) { return prefix + std::to_string(getpid()); }

struct Snapshot {
  int result;
  // free matches the way GetBSDProcessList's caller must release the block.
  std::unique_ptr<kinfo_proc, void (*)(void*)> records{nullptr, std::free};
  size_t count = 0;
};

Snapshot TakeSnapshot() {
  Snapshot snapshot;
  kinfo_proc* list = nullptr;
  snapshot.result = GetBSDProcessList(&list, &snapshot.count);
  // On failure list stays null, so the reset holds nothing.
  snapshot.records.reset(list);
  return snapshot;
}

TEST(ExistsProcessWithNameTest, WholeShortNameOnly) {
  const std::string name = UniqueName("kveT");  // at most 11 bytes
  NamedChild child(name);
  struct Case {
    std::string query;
    bool found;
  };
  const Case cases[] = {
      {name, true},
      {name.substr(0, name.size() - 1), false},  // a prefix
      {name + "x", false},                       // longer
      {"KVET" + name.substr(4), false},          // other letter case
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(ExistsProcessWithName(c.query), c.found);
  }
  EXPECT_EQ(FindProcessWithName(name), child.Pid());

  child.EndAndReap();
  EXPECT_FALSE(ExistsProcessWithName(name));
  EXPECT_EQ(FindProcessWithName(name), 0);
}

TEST(ExistsProcessWithNameTest, NamesLongerThanTheKernelKeepsAreNeverFound) {
  // The kernel keeps the first 15 bytes of the 20 given.
  const std::string full = UniqueName("kveLong") + std::string(20, 'z');
  const std::string kept = full.substr(0, 15);
  const NamedChild child(full.substr(0, 20));
  EXPECT_TRUE(ExistsProcessWithName(kept));
  // Only the 15 bytes the kernel kept will match; queries of 16 or 20 bytes are rejected before
  // the table is read.
  EXPECT_FALSE(ExistsProcessWithName(full.substr(0, 16)));
  EXPECT_FALSE(ExistsProcessWithName(full.substr(0, 20)));
}

TEST(ExistsProcessTest, ByIdentifierAndGroup) {
  EXPECT_TRUE(ExistsProcessWithID(getpid()));
  EXPECT_TRUE(ExistsProcessGroupWithID(getpgrp()));
  for (const int bad : {0, -1, -getpid()}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ExistsProcessWithID(bad));
    EXPECT_FALSE(ExistsProcessGroupWithID(bad));
  }

  // A thread has an identifier of its own, but it is no process.
  std::thread worker([] { EXPECT_FALSE(ExistsProcessWithID(gettid())); });
  worker.join();

  NamedChild child(UniqueName("kveGroup"), /*ownGroup=*/true);
  const pid_t pid = child.Pid();
  // setpgid runs in the child before it reports ready.
  EXPECT_TRUE(ExistsProcessWithID(pid));
  EXPECT_TRUE(ExistsProcessGroupWithID(pid));
  child.EndAndReap();
  EXPECT_FALSE(ExistsProcessWithID(pid));
  EXPECT_FALSE(ExistsProcessGroupWithID(pid));
}

TEST(GetBSDProcessListTest, SnapshotHoldsThisProcessUnderItsName) {
  Snapshot snapshot = TakeSnapshot();
  ASSERT_EQ(snapshot.result, 0);
  ASSERT_NE(snapshot.records, nullptr);
  std::string comm;
  std::ifstream("/proc/self/comm") >> comm;
  bool found = false;
  for (size_t i = 0; i < snapshot.count; ++i) {
    if (snapshot.records.get()[i].processID == getpid()) {
      found = true;
      EXPECT_EQ(std::string(snapshot.records.get()[i].shortName), comm);
    }
  }
  EXPECT_TRUE(found);
}

// Starts and reaps short-lived children, each renaming itself, until told
// to stop; then reports how many it started.
class Churner {
 public:
  Churner(const std::string& name, const std::string& kidName) {
    int stop[2], report[2];
    if (pipe(stop) != 0 || pipe(report) != 0) std::abort();
    pid_ = fork();
    if (pid_ == 0) {
      close(stop[1]);
      close(report[0]);
      prctl(PR_SET_NAME, name.c_str(), 0, 0, 0);
      (void)!write(report[1], "r", 1);  // renamed: snapshots may begin
      // With the pipe nonblocking, read returns -1 while the pipe is open and empty, and 0 once
      // the parent closes its end, which ends the loop.
      fcntl(stop[0], F_SETFL, O_NONBLOCK);
      unsigned long started = 0;
      char byte;
      while (read(stop[0], &byte, 1) < 0) {
        const pid_t kid = fork();
        if (kid == 0) {
          // Each kid renames itself and exits at once, so records appear and vanish while the
          // snapshots run.
          prctl(PR_SET_NAME, kidName.c_str(), 0, 0, 0);
          _exit(0);
        }
        if (kid > 0) {
          ++started;
          waitpid(kid, nullptr, 0);
        }
      }
      (void)!write(report[1], &started, sizeof started);
      _exit(0);
    }
    close(stop[0]);
    close(report[1]);
    stop_ = stop[1];
    report_ = report[0];
    char ready;
    EXPECT_EQ(read(report_, &ready, 1), 1);
  }

  pid_t Pid() const { return pid_; }

  unsigned long StopAndCount() {
    // Closing the write end ends the churner's loop; the churner then writes its count and exits.
    close(stop_);
    unsigned long started = 0;
    EXPECT_EQ(read(report_, &started, sizeof started), static_cast<ssize_t>(sizeof started));
    close(report_);
    EXPECT_EQ(waitpid(pid_, nullptr, 0), pid_);
    return started;
  }

 private:
  pid_t pid_;
  int stop_;
  int report_;
};

TEST(GetBSDProcessListTest, SnapshotsWhileProcessesComeAndGo) {
  const std::string churnerName = UniqueName("kveChurn");
  const std::string kidName = UniqueName("kveKid");
  Churner churner(churnerName, kidName);
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE(round);
    const Snapshot snapshot = TakeSnapshot();
    ASSERT_EQ(snapshot.result, 0);
    ASSERT_NE(snapshot.records, nullptr);
    std::set<pid_t> seen;
    bool churnerSeen = false;
    for (size_t i = 0; i < snapshot.count; ++i) {
      const kinfo_proc& record = snapshot.records.get()[i];
      ASSERT_GT(record.processID, 0);
      ASSERT_TRUE(seen.insert(record.processID).second) << "listed twice: " << record.processID;
      // The name must end within its 16 bytes.
      ASSERT_NE(std::memchr(record.shortName, '\0', sizeof record.shortName), nullptr);
      // Each record is one process's: the churner's identifier always comes
      // with the churner's name.
      const std::string name = record.shortName;
      if (record.processID == churner.Pid()) {
        churnerSeen = true;
        EXPECT_EQ(name, churnerName);
      }
    }
    EXPECT_TRUE(churnerSeen);
  }
  // Shows that children were really started during the test.
  EXPECT_GT(churner.StopAndCount(), 0u);
}

TEST(GetBSDProcessListDeathTest, BrokenPreconditionsStopTheProgram) {
  // The threadsafe style reruns the test binary for each death check instead of forking the
  // current process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  kinfo_proc* list = nullptr;
  size_t count = 0;
  kinfo_proc one{};
  kinfo_proc* notNull = &one;
  EXPECT_DEATH(GetBSDProcessList(nullptr, &count), "procList is null");
  // The pattern is a regular expression, so "*" is escaped.
  EXPECT_DEATH(GetBSDProcessList(&notNull, &count), "\\*procList is not null");
  EXPECT_DEATH(GetBSDProcessList(&list, nullptr), "procCount is null");
}

}  // namespace
