#include "testing/NamedProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "Platform/Interrupts.h"
#include "Processes/ChildProcess.h"

namespace {

constexpr char kShellPath[] = "/bin/sh";
// Renames the shell itself (a builtin's redirection stays in the shell, and
// the kernel cuts the name as it cuts PR_SET_NAME's), says so, then waits on
// its input without starting any process of its own: the read ends only when
// every writer is gone, which at the latest is when the test process ends.
constexpr char kRenameAndWait[] = "printf '%s' \"$0\" > /proc/self/comm && echo r && read -r never";

}  // namespace

NamedProcess::NamedProcess(const std::string& name) {
  int ready[2], hold[2];
  // Close-on-exec: a program the test starts meanwhile must not hold the
  // pipes open.
  if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(hold, O_CLOEXEC) != 0) std::abort();
  ChildDescriptors descriptors;
  descriptors.input = hold[0];
  descriptors.output = ready[1];
  id_ = StartChild({kShellPath, "-c", kRenameAndWait, name}, {}, descriptors);
  close(hold[0]);
  close(ready[1]);
  hold_ = hold[1];
  char byte = 0;
  EXPECT_EQ(RetryOnInterrupt([&] { return read(ready[0], &byte, 1); }), 1);
  close(ready[0]);
}

NamedProcess::~NamedProcess() { EndAndReap(); }

void NamedProcess::EndAndReap() {
  if (id_ <= 0) return;
  // A signal rather than the closed pipe alone, so that the child is gone
  // from the process table when this returns.
  kill(id_, SIGKILL);
  int status = 0;
  EXPECT_EQ(RetryOnInterrupt([&] { return waitpid(id_, &status, 0); }), id_);
  id_ = -1;
  close(hold_);
  hold_ = -1;
}
