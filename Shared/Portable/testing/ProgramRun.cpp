#include "testing/ProgramRun.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

// Reads what is there into text; false at the end of the stream.
bool Drain(int fd, std::string& text) {
  char chunk[4096];
  const ssize_t n = read(fd, chunk, sizeof chunk);
  if (n > 0) text.append(chunk, static_cast<size_t>(n));
  return n > 0 || (n < 0 && errno == EINTR);
}

// In the child between fork and exec, so only async-signal-safe calls; false
// when a condition could not be set.
bool Impose(const ChildConditions& conditions) {
  if (conditions.creationMask) umask(*conditions.creationMask);
  if (conditions.fileSizeLimit) {
    // An ignored signal stays ignored across exec.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit = {*conditions.fileSizeLimit, *conditions.fileSizeLimit};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
  }
  if (conditions.group && (setgroups(0, nullptr) != 0 || setgid(*conditions.group) != 0)) {
    return false;
  }
  return !conditions.user || setuid(*conditions.user) == 0;
}

}  // namespace

RunningProgram::RunningProgram(const std::vector<std::string>& words,
                               const ChildConditions& conditions) {
  int out[2], err[2];
  // Close-on-exec, so that no other child keeps a stream open; dup2 clears
  // the flag on the child's own copies.
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) std::abort();
  // Built before the fork: the child may only call async-signal-safe functions.
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    if (!Impose(conditions)) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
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

ProgramOutput RunProgram(const std::vector<std::string>& words,
                         const ChildConditions& conditions) {
  return RunningProgram(words, conditions).Wait();
}
