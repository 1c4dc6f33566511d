#include "testing/ProgramRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "Processes/ChildProcess.h"

namespace {

constexpr char kShellPath[] = "/bin/sh";
constexpr char kLimitToolPath[] = "/usr/bin/prlimit";
constexpr char kIdentityToolPath[] = "/usr/bin/setpriv";

// Reads what is there into text; false at the end of the stream.
bool Drain(int fd, std::string& text) {
  char chunk[4096];
  const ssize_t n = read(fd, chunk, sizeof chunk);
  if (n > 0) text.append(chunk, static_cast<size_t>(n));
  return n > 0 || (n < 0 && errno == EINTR);
}

std::string Octal(mode_t mode) {
  char text[16];
  snprintf(text, sizeof text, "%03o", static_cast<unsigned>(mode));
  return text;
}

// The child is started the one way the code base starts children, which
// sets none of the conditions; the system's own tools impose them, each
// replacing itself with the next in the same process: the shell sets the
// mask and ignores SIGXFSZ (an ignored signal stays ignored across exec),
// prlimit bounds the file size, setpriv takes the user's identity last.
std::vector<std::string> ImposedThenRun(const std::vector<std::string>& words,
                                        const ChildConditions& conditions) {
  std::vector<std::string> prefix;
  if (conditions.creationMask || conditions.fileSizeLimit) {
    std::string script;
    if (conditions.creationMask) script += "umask " + Octal(*conditions.creationMask) + "; ";
    if (conditions.fileSizeLimit) script += "trap '' XFSZ; ";
    prefix = {kShellPath, "-c", script + "exec \"$@\"", "sh"};
  }
  if (conditions.fileSizeLimit) {
    const std::string limit = std::to_string(*conditions.fileSizeLimit);
    // The soft limit only: a test may give the running child room again.
    prefix.insert(prefix.end(), {kLimitToolPath, "--fsize=" + limit + ":", "--"});
  }
  if (conditions.user || conditions.group) {
    prefix.emplace_back(kIdentityToolPath);
    if (conditions.group) {
      prefix.insert(prefix.end(),
                    {"--regid=" + std::to_string(*conditions.group), "--clear-groups"});
    }
    if (conditions.user) prefix.push_back("--reuid=" + std::to_string(*conditions.user));
    prefix.emplace_back("--");
  }
  prefix.insert(prefix.end(), words.begin(), words.end());
  return prefix;
}

}  // namespace

RunningProgram::RunningProgram(const std::vector<std::string>& words,
                               const ChildConditions& conditions) {
  int out[2], err[2];
  // Close-on-exec, so that no other child keeps a stream open; the child's
  // own copies are made without the flag.
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) std::abort();
  ChildDescriptors descriptors = ChildDescriptors::Inherited();
  descriptors.output = out[1];
  descriptors.error = err[1];
  try {
    pid_ = StartChild(ImposedThenRun(words, conditions), CurrentEnvironment(), descriptors);
  } catch (...) {
    for (const int end : {out[0], out[1], err[0], err[1]}) close(end);
    throw;
  }
  close(out[1]);
  close(err[1]);
  out_ = out[0];
  err_ = err[0];
}

RunningProgram::~RunningProgram() {
  if (pid_ > 0) {
    Kill();
    Wait();
  }
}

ProgramOutput RunningProgram::Wait() {
  ProgramOutput output;
  pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
  std::string* texts[2] = {&output.out, &output.err};
  int open = 2;
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      if (!Drain(fds[i].fd, *texts[i])) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  out_ = err_ = -1;
  int status = 0;
  rusage usage = {};
  while (wait4(pid_, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  if (WIFEXITED(status)) output.exitStatus = WEXITSTATUS(status);
  output.peakKilobytes = usage.ru_maxrss;
  return output;
}

void RunningProgram::Kill() {
  if (pid_ > 0) kill(pid_, SIGKILL);
}

ProgramOutput RunProgram(const std::vector<std::string>& words, const ChildConditions& conditions) {
  return RunningProgram(words, conditions).Wait();
}
