#include "testing/NamedProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "Platform/Interrupts.h"

NamedProcess::NamedProcess(const std::string& name) {
  int ready[2];
  // Close-on-exec: a program the test starts meanwhile must not hold the
  // pipe open.
  if (pipe2(ready, O_CLOEXEC) != 0) std::abort();
  id_ = fork();
  if (id_ < 0) std::abort();
  if (id_ == 0) {
    // Between fork and _exit only async-signal-safe calls: the test process
    // may have threads.
    close(ready[0]);
    prctl(PR_SET_NAME, name.c_str(), 0, 0, 0);
    (void)!write(ready[1], "r", 1);
    close(ready[1]);
    for (;;) pause();
  }
  close(ready[1]);
  char byte = 0;
  EXPECT_EQ(RetryOnInterrupt([&] { return read(ready[0], &byte, 1); }), 1);
  close(ready[0]);
}

NamedProcess::~NamedProcess() { EndAndReap(); }

void NamedProcess::EndAndReap() {
  if (id_ <= 0) return;
  // A signal rather than a closed pipe: children forked later would inherit
  // the pipe and keep this one waiting.
  kill(id_, SIGKILL);
  int status = 0;
  EXPECT_EQ(RetryOnInterrupt([&] { return waitpid(id_, &status, 0); }), id_);
  id_ = -1;
}
