#include "Detach.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "Platform/ErrorText.h"
#include "Platform/Interrupts.h"

namespace {

constexpr char kReady = 'R';

[[noreturn]] void WaitForWord(int readyDescriptor, pid_t child) {
  char word = 0;
  const ssize_t count = RetryOnInterrupt([&] { return read(readyDescriptor, &word, 1); });
  int status = 0;
  RetryOnInterrupt([&] { return waitpid(child, &status, 0); });
  std::exit(count == 1 && word == kReady ? 0 : 1);
}

[[noreturn]] void Refuse(const char* step) {
  std::fprintf(stderr, "KVEAgent: cannot %s: %s\n", step, SystemErrorText(errno).c_str());
  std::exit(1);
}

}  // namespace

Detachment Detachment::Detach() {
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) Refuse("detach");
  const pid_t child = fork();
  if (child < 0) Refuse("detach");
  if (child > 0) {
    close(ready[1]);
    WaitForWord(ready[0], child);
  }
  close(ready[0]);
  // A session of its own, and then not its leader, so that it can never
  // gain a controlling terminal.
  if (setsid() < 0) Refuse("start a session");
  const pid_t daemon = fork();
  if (daemon < 0) Refuse("detach");
  if (daemon > 0) _exit(0);
  if (chdir("/") != 0) Refuse("change to /");
  return Detachment(ready[1]);
}

void Detachment::ReportReady() {
  if (!ready_.IsOpen()) return;
  const int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (nothing >= 0) {
    for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(nothing, standard);
    close(nothing);
  }
  const char word = kReady;
  RetryOnInterrupt([&] { return write(ready_.Get(), &word, 1); });
  ready_.Close();
}
