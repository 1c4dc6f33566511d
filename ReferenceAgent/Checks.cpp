/*
 * Evaluates each kind of compliance check against the running system and turns the result into a
 * CheckOutcome. Pass or Fail means the question was answered; Error means it could not be, and
 * each outcome carries a comment saying what was found. EvaluateCheck hands the check variant to
 * the matching Evaluate overload, and only the package check receives the stop flag, which it
 * passes on to RunCommand. File checks treat ENOENT and ENOTDIR as absence. File contents are read
 * up to a fixed size, and kernel values are read below /proc/sys/ and compared after their blanks
 * are normalised.
 */
#include "Checks.h"

#include <pwd.h>
#include <regex.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <type_traits>
#include <vector>

#include "CommandRun.h"
#include "FileReading.h"
#include "Platform/ErrorText.h"
#include "Processes/ProcessQueries.h"
#include "Streams/TextLines.h"

namespace {

constexpr size_t kLargestSearchedFile = 16 * 1024 * 1024;
constexpr size_t kLargestKernelValue = 64 * 1024;
constexpr char kKernelValueDirectory[] = "/proc/sys/";

CheckOutcome Pass(std::string comment) { return {Verdict::kPass, std::move(comment)}; }
CheckOutcome Fail(std::string comment) { return {Verdict::kFail, std::move(comment)}; }
CheckOutcome Error(std::string comment) { return {Verdict::kError, std::move(comment)}; }

// Always prints at least four octal digits, so 0644 gives "0644" and 04755 gives "4755".
std::string Octal(unsigned int mode) {
  char text[16];
  std::snprintf(text, sizeof text, "%04o", mode);
  return text;
}

const char* KindOf(mode_t mode) {
  if (S_ISREG(mode)) return "a regular file";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISSOCK(mode)) return "a socket";
  // Whatever is left, block or character special, is reported as a device.
  return "a device";
}

// Nothing there is an answer; anything else that keeps us from looking is not.
bool IsAbsence(int error) { return error == ENOENT || error == ENOTDIR; }

CheckOutcome CannotLook(const std::string& path, int error) {
  return Error("cannot look at " + path + ": " + SystemErrorText(error));
}

CheckOutcome Evaluate(const FileExistsCheck& check) {
  struct stat information;
  // lstat does not follow links, so a dangling symbolic link counts as existing.
  if (lstat(check.path.c_str(), &information) == 0) {
    return Pass(check.path + " exists (" + KindOf(information.st_mode) + ")");
  }
  if (IsAbsence(errno)) return Fail(check.path + " does not exist");
  return CannotLook(check.path, errno);
}

// The same look as for presence, with the verdict turned round.
CheckOutcome Evaluate(const FileAbsentCheck& check) {
  // For example, a missing path gives Fail from the presence check, which becomes Pass here. The
  // comment ("does not exist") is kept as it is, and an Error stays an Error.
  CheckOutcome outcome = Evaluate(FileExistsCheck{check.path});
  if (outcome.verdict != Verdict::kError) {
    outcome.verdict = outcome.verdict == Verdict::kPass ? Verdict::kFail : Verdict::kPass;
  }
  return outcome;
}

CheckOutcome Evaluate(const FileModeAtMostCheck& check) {
  struct stat information;
  // stat follows links, so the link's target is judged. A missing file is an Error rather than a
  // Fail, because there is no mode to judge.
  if (stat(check.path.c_str(), &information) != 0) {
    if (IsAbsence(errno)) return Error(check.path + " does not exist");
    return CannotLook(check.path, errno);
  }
  // 07777 keeps the permission bits plus setuid, setgid and sticky, and drops the file type bits.
  const unsigned int mode = information.st_mode & 07777;
  // The bits the file has beyond the limit. Mode 0664 against a limit of 0644 gives 0020, so the
  // check fails with "0020 is beyond 0644".
  const unsigned int beyond = mode & ~check.mode;
  if (beyond == 0)
    return Pass(check.path + " has mode " + Octal(mode) + ", within " + Octal(check.mode));
  return Fail(check.path + " has mode " + Octal(mode) + ": " + Octal(beyond) + " is beyond " +
              Octal(check.mode));
}

// The user's name for the comment, or its number when it has none.
std::string UserName(uid_t user) {
  // The buffer has a fixed size. If an entry does not fit, the lookup fails and the plain number
  // is shown instead.
  std::vector<char> buffer(16384);
  passwd entry;
  passwd* found = nullptr;
  if (getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    return std::string(found->pw_name) + " (" + std::to_string(user) + ")";
  }
  return std::to_string(user);
}

// The user named by text (a name, or a number when no user has that name).
bool FindUser(const std::string& text, uid_t& user) {
  std::vector<char> buffer(16384);
  passwd entry;
  passwd* found = nullptr;
  if (getpwnam_r(text.c_str(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr) {
    user = found->pw_uid;
    return true;
  }
  // The number is used only when no user has that name. At most nine digits keeps the value below
  // 2^32, so it fits uid_t.
  if (text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9) return false;
  user = static_cast<uid_t>(std::stoul(text));
  return true;
}

CheckOutcome Evaluate(const FileOwnerCheck& check) {
  uid_t wanted = 0;
  // The user is resolved before the file is looked at, so an unknown user is an Error even when
  // the path is missing too.
  if (!FindUser(check.user, wanted)) return Error("there is no user " + check.user);
  struct stat information;
  if (stat(check.path.c_str(), &information) != 0) {
    if (IsAbsence(errno)) return Error(check.path + " does not exist");
    return CannotLook(check.path, errno);
  }
  if (information.st_uid == wanted) return Pass(check.path + " is owned by " + UserName(wanted));
  return Fail(check.path + " is owned by " + UserName(information.st_uid) + ", not by " +
              UserName(wanted));
}

class CompiledPattern {
 public:
  // REG_NOSUB because only whether a line matches is needed. compiled_ records regcomp's success
  // so that the destructor frees only a compiled pattern.
  explicit CompiledPattern(const std::string& pattern)
      : compiled_(regcomp(&pattern_, pattern.c_str(), REG_EXTENDED | REG_NOSUB) == 0) {}
  CompiledPattern(const CompiledPattern&) = delete;
  CompiledPattern& operator=(const CompiledPattern&) = delete;
  ~CompiledPattern() {
    if (compiled_) regfree(&pattern_);
  }
  bool Compiled() const { return compiled_; }
  bool Matches(const std::string& line) const {
    return regexec(&pattern_, line.c_str(), 0, nullptr, 0) == 0;
  }

 private:
  regex_t pattern_;
  bool compiled_;
};

CheckOutcome Evaluate(const FileContainsCheck& check) {
  const CompiledPattern pattern(check.pattern);
  if (!pattern.Compiled()) return Error("the pattern does not compile");
  std::string text;
  try {
    text = ReadRegularFile(check.path, kLargestSearchedFile);
  } catch (const FileReadError& error) {
    return Error(error.what());
  }
  size_t matching = 0;
  // Lines are numbered from 1, so 0 means nothing has matched yet. Returning false stops
  // ForEachLine at the first matching line.
  ForEachLine(ConstData(text), [&](size_t number, const std::string& line) {
    if (pattern.Matches(line)) matching = number;
    return matching == 0;
  });
  if (matching == 0) return Fail("no line of " + check.path + " matches " + check.pattern);
  return Pass("line " + std::to_string(matching) + " of " + check.path + " matches " +
              check.pattern);
}

// Blanks, tabs and line breaks in runs become one blank; none at either end.
std::string Normalised(const std::string& text) {
  // For example " 1\t 2\n" gives "1 2". A text of only blanks gives "".
  std::string normal;
  size_t position = 0;
  const char* blanks = " \t\r\n";
  for (;;) {
    const size_t start = text.find_first_not_of(blanks, position);
    if (start == std::string::npos) return normal;
    const size_t end = text.find_first_of(blanks, start);
    if (!normal.empty()) normal += ' ';
    normal += text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (end == std::string::npos) return normal;
    position = end;
  }
}

CheckOutcome Evaluate(const KernelValueCheck& check) {
  std::string value;
  try {
    // The key is appended to /proc/sys/. Both sides are normalised, so the file's trailing line
    // break or tab-separated fields compare equal to a value written with single blanks.
    value = Normalised(ReadRegularFile(kKernelValueDirectory + check.key, kLargestKernelValue));
  } catch (const FileReadError& error) {
    return Error(error.what());
  }
  const std::string wanted = Normalised(check.value);
  if (value == wanted) return Pass(check.key + " is " + value);
  return Fail(check.key + " is " + value + ", not " + wanted);
}

CheckOutcome Evaluate(const ProcessRunsCheck& check) {
  const pid_t process = FindProcessWithName(check.name);
  // FindProcessWithName returns 0 when no process has the name.
  if (process == 0) return Fail("no process named " + check.name + " runs");
  return Pass("a process named " + check.name + " runs (process " + std::to_string(process) + ")");
}

CheckOutcome Evaluate(const PackageInstalledCheck& check, const std::atomic<bool>& stop) {
  CommandResult result;
  try {
    // The format prints only the package's status word. "installed" passes, and anything else,
    // such as "config-files", fails with that word shown.
    result = RunCommand(
        {kPackageQueryProgram, "--show", "--showformat=${db:Status-Status}", check.name}, stop);
  } catch (const CommandError& error) {
    return Error(error.what());
  }
  // A command that did not exit normally, for instance one stopped through the stop flag or
  // killed, is an Error rather than a verdict.
  if (!result.exited) return Error("dpkg-query did not finish");
  // dpkg-query ends with 1 for a package it has never heard of.
  if (result.exitStatus == 1) return Fail(check.name + " is not installed (unknown package)");
  if (result.exitStatus != 0) {
    return Error("dpkg-query ended with status " + std::to_string(result.exitStatus));
  }
  const std::string status = Normalised(result.output);
  if (status == "installed") return Pass(check.name + " is installed");
  return Fail(check.name + " is not installed (" + (status.empty() ? "no status" : status) + ")");
}

}  // namespace

// std::visit picks the Evaluate overload for the alternative the variant holds. Every overload
// returns CheckOutcome, so the lambda has a single return type.
CheckOutcome EvaluateCheck(const ComplianceCheck& check, const std::atomic<bool>& stop) {
  return std::visit(
      [&stop](const auto& specific) {
        // Only the package check waits for something that can be told to stop.
        if constexpr (std::is_same_v<std::decay_t<decltype(specific)>, PackageInstalledCheck>) {
          return Evaluate(specific, stop);
        } else {
          return Evaluate(specific);
        }
      },
      check);
}
