// Every kind of check against a small fixture of this machine: files made in
// a temporary folder, kernel values every Linux has, a child process under a
// chosen name and the package database.
#include "Checks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "testing/NamedProcess.h"
#include "testing/TemporaryDirectory.h"

namespace {

using ::testing::HasSubstr;

// One expectation: the comment field need only be a part of the outcome's comment, and it also
// labels the trace so a failing case can be told apart.
struct Case {
  ComplianceCheck check;
  Verdict verdict;
  std::string comment;  // a part of it
};

// The stop flag stays false, so a check that waits on dpkg-query runs to its end; a wrong verdict
// prints the comment actually given.
void ExpectOutcomes(const std::vector<Case>& cases) {
  const std::atomic<bool> running{false};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    const CheckOutcome outcome = EvaluateCheck(c.check, running);
    EXPECT_EQ(outcome.verdict, c.verdict) << outcome.comment;
    EXPECT_THAT(outcome.comment, HasSubstr(c.comment));
  }
}

class ChecksTest : public ::testing::Test {
 protected:
  ChecksTest() {
    file_ = directory_.WriteFile("config", "alpha\nPermitRootLogin   no\r\nomega");
    chmod(file_.c_str(), 0640);
    symlink((directory_ / "nowhere").c_str(), (directory_ / "dangling").c_str());
  }

  TemporaryDirectory directory_;
  std::string file_;
};

// A dangling link counts as existing, and a path below a regular file is a plain failure, not an
// error.
TEST_F(ChecksTest, FilePresenceCountsWhatIsThereEvenALinkToNothing) {
  const std::string missing = directory_ / "missing";
  const std::string dangling = directory_ / "dangling";
  ExpectOutcomes({
      {FileExistsCheck{file_}, Verdict::kPass, file_ + " exists (a regular file)"},
      {FileExistsCheck{directory_.Path()}, Verdict::kPass, "exists (a directory)"},
      {FileExistsCheck{dangling}, Verdict::kPass, dangling + " exists (a symbolic link)"},
      {FileExistsCheck{missing}, Verdict::kFail, missing + " does not exist"},
      {FileExistsCheck{file_ + "/below"}, Verdict::kFail, "does not exist"},
      {FileAbsentCheck{missing}, Verdict::kPass, missing + " does not exist"},
      {FileAbsentCheck{file_}, Verdict::kFail, file_ + " exists (a regular file)"},
      {FileAbsentCheck{dangling}, Verdict::kFail, "exists (a symbolic link)"},
  });
}

TEST_F(ChecksTest, ModeAndOwnerSayWhatTheyFound) {
  const std::string me = std::to_string(getuid());
  // A user number offset from ours, expected not to own the new file; for 0600 the comment names
  // 0040, the group-read bit of 0640 outside the limit.
  const std::string other = std::to_string(getuid() + 4242);
  ExpectOutcomes({
      {FileModeAtMostCheck{file_, 0640}, Verdict::kPass, file_ + " has mode 0640, within 0640"},
      {FileModeAtMostCheck{file_, 0755}, Verdict::kPass, "has mode 0640, within 0755"},
      {FileModeAtMostCheck{file_, 0600}, Verdict::kFail,
       file_ + " has mode 0640: 0040 is beyond 0600"},
      {FileModeAtMostCheck{directory_ / "missing", 0600}, Verdict::kError, "does not exist"},
      {FileOwnerCheck{file_, me}, Verdict::kPass, file_ + " is owned by "},
      {FileOwnerCheck{file_, other}, Verdict::kFail, ", not by " + other},
      {FileOwnerCheck{file_, "no-such-user-here"}, Verdict::kError,
       "there is no user no-such-user-here"},
      {FileOwnerCheck{directory_ / "missing", me}, Verdict::kError, "does not exist"},
  });
}

TEST_F(ChecksTest, ContentIsSearchedLineByLine) {
  // A pipe nobody writes to, and a device: refused at once, never opened.
  const std::string pipe = directory_ / "pipe";
  // Opening a FIFO with no writer would block, so the one-second bound shows it was refused
  // without being opened.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const auto start = std::chrono::steady_clock::now();
  ExpectOutcomes({
      {FileContainsCheck{pipe, "x"}, Verdict::kError,
       "cannot read " + pipe + ": not a regular file"},
      {FileContainsCheck{"/dev/zero", "x"}, Verdict::kError, "not a regular file"},
  });
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  ExpectOutcomes({
      {FileContainsCheck{file_, "^PermitRootLogin[[:blank:]]+no$"}, Verdict::kPass,
       "line 2 of " + file_ + " matches"},
      {FileContainsCheck{file_, "^omega$"}, Verdict::kPass, "line 3 of"},
      {FileContainsCheck{file_, "^alpha.*omega"}, Verdict::kFail,
       "no line of " + file_ + " matches"},
      {FileContainsCheck{directory_.Path(), "x"}, Verdict::kError, "not a regular file"},
      {FileContainsCheck{directory_ / "missing", "x"}, Verdict::kError,
       "No such file or directory"},
  });
}

// "kernel" names a directory under /proc/sys, which gives the not-a-regular-file error.
TEST(KernelValueCheckTest, ComparesTheValueWithRunsOfBlanksAsOne) {
  std::vector<Case> cases = {
      {KernelValueCheck{"kernel/ostype", "Linux"}, Verdict::kPass, "kernel/ostype is Linux"},
      {KernelValueCheck{"kernel/ostype", "Darwin"}, Verdict::kFail,
       "kernel/ostype is Linux, not Darwin"},
      {KernelValueCheck{"kernel/no-such-value", "1"}, Verdict::kError,
       "cannot read /proc/sys/kernel/no-such-value"},
      {KernelValueCheck{"kernel", "1"}, Verdict::kError, "not a regular file"},
  };
  // Several numbers separated by tabs, written back with blanks.
  std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
  std::string low, high;
  // This case is added only when the range could be read; the expected value is padded with blanks
  // and a newline, yet passes and is reported with single blanks.
  if (range >> low >> high) {
    cases.push_back(
        {KernelValueCheck{"net/ipv4/ip_local_port_range", " " + low + "   " + high + "\n"},
         Verdict::kPass, "is " + low + " " + high});
  }
  ExpectOutcomes(cases);
}

TEST(ProcessRunsCheckTest, FindsAProcessByItsShortName) {
  // The 14-byte name fits the 15 bytes the kernel keeps; the shorter "kvecheckedpro" must fail, so
  // a prefix is no match.
  NamedProcess process("kvecheckedproc");
  ExpectOutcomes({
      {ProcessRunsCheck{"kvecheckedproc"}, Verdict::kPass,
       "a process named kvecheckedproc runs (process " + std::to_string(process.ID()) + ")"},
      {ProcessRunsCheck{"kvecheckedpro"}, Verdict::kFail, "no process named kvecheckedpro runs"},
  });
}

TEST(PackageInstalledCheckTest, AsksThePackageDatabase) {
  // Skipped where the program cannot be executed, as on machines without the package database.
  if (access(kPackageQueryProgram, X_OK) != 0) GTEST_SKIP() << "no dpkg-query on this machine";
  ExpectOutcomes({
      {PackageInstalledCheck{"dpkg"}, Verdict::kPass, "dpkg is installed"},
      {PackageInstalledCheck{"kve-no-such-package"}, Verdict::kFail,
       "kve-no-such-package is not installed (unknown package)"},
  });
}

TEST(PackageInstalledCheckTest, GivesUpWhenToldToStop) {
  if (access(kPackageQueryProgram, X_OK) != 0) GTEST_SKIP() << "no dpkg-query on this machine";
  // With stop already true the query is given up before it finishes, so even an installed package
  // gives an error.
  const std::atomic<bool> stop{true};
  const CheckOutcome outcome = EvaluateCheck(PackageInstalledCheck{"dpkg"}, stop);
  EXPECT_EQ(outcome.verdict, Verdict::kError);
  EXPECT_EQ(outcome.comment, "dpkg-query did not finish");
}

}  // namespace
