#include "Processes/ChildProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "Platform/Interrupts.h"

namespace {

// Runs a shell script as a child with stdout into a pipe; what it printed.
std::string OutputOf(const std::string& script, const std::vector<std::string>& environment) {
  int ends[2];
  EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
  ChildDescriptors descriptors;
  descriptors.output = ends[1];
  const pid_t child = StartChild({"/bin/sh", "-c", script}, environment, descriptors);
  close(ends[1]);
  std::string output;
  char chunk[256];
  ssize_t count;
  while ((count = RetryOnInterrupt([&] { return read(ends[0], chunk, sizeof chunk); })) > 0) {
    output.append(chunk, static_cast<size_t>(count));
  }
  close(ends[0]);
  int status = 0;
  RetryOnInterrupt([&] { return waitpid(child, &status, 0); });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  return output;
}

// Blocks one signal and ignores another for the length of a test, as the
// agent does with the signals it waits for.
class SignalsSetAside {
 public:
  SignalsSetAside() {
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &blocked, &savedMask_);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGUSR2, &ignore, &savedAction_);
  }
  SignalsSetAside(const SignalsSetAside&) = delete;
  SignalsSetAside& operator=(const SignalsSetAside&) = delete;
  ~SignalsSetAside() {
    sigaction(SIGUSR2, &savedAction_, nullptr);
    pthread_sigmask(SIG_SETMASK, &savedMask_, nullptr);
  }

 private:
  sigset_t savedMask_;
  struct sigaction savedAction_;
};

TEST(ChildProcess, GetsExactlyTheChosenEnvironment) {
  EXPECT_EQ(OutputOf("printf '%s|%s' \"$GREETING\" \"${HOME-none}\"", {"GREETING=hi there"}),
            "hi there|none");
}

// The signal set of one line of /proc/<pid>/status, such as "SigBlk:".
uint64_t SignalSet(const std::string& status, const std::string& field) {
  const size_t at = status.find(field);
  if (at == std::string::npos) return ~uint64_t{0};
  return std::stoull(status.substr(at + field.size()), nullptr, 16);
}

TEST(ChildProcess, StartsWithNoSignalBlockedOrIgnored) {
  const SignalsSetAside setAside;
  const std::string status = OutputOf("grep -E '^Sig(Blk|Ign):' /proc/self/status", {});
  // The real-time signals (from 32 on; the C library keeps the first ones
  // for itself and ignores them) are none of the caller's business.
  constexpr int kFirstRealTimeSignal = 32;
  constexpr uint64_t ordinarySignals = (uint64_t{1} << (kFirstRealTimeSignal - 1)) - 1;
  EXPECT_EQ(SignalSet(status, "SigBlk:") & ordinarySignals, 0u) << status;
  EXPECT_EQ(SignalSet(status, "SigIgn:") & ordinarySignals, 0u) << status;
}

TEST(ChildProcess, InheritsNoOtherDescriptor) {
  // Opened without close-on-exec, as a careless library might.
  const int stray = open("/dev/null", O_RDONLY);
  ASSERT_GE(stray, 0);
  const std::string path = "/proc/$$/fd/" + std::to_string(stray);
  EXPECT_EQ(OutputOf("if [ -e " + path + " ]; then echo open; else echo closed; fi", {}),
            "closed\n");
  close(stray);
}

TEST(ChildProcess, UnstartableProgramThrowsWithTheSystemsReason) {
  try {
    StartChild({"/nonexistent/program"}, {});
    FAIL() << "started";
  } catch (const ChildStartError& error) {
    EXPECT_EQ(error.Error(), ENOENT);
  }
  EXPECT_THROW(StartChild({}, {}), ChildStartError);
}

}  // namespace
