/*
 * Runs a helper program and collects its standard output. RunCommand starts the child with its
 * standard output on the write end of a Pipe, then closes its own copy of that end. CollectOutput
 * then reads the read end until end of file, a stop request or the 30-second limit, whichever
 * comes first. When CollectOutput gives up, the child is killed, and in every case it is reaped
 * with waitpid before the result is built.
 */
#include "CommandRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "Platform/ErrorText.h"
#include "Platform/Interrupts.h"
#include "Processes/ChildProcess.h"

namespace {

constexpr size_t kLargestOutput = 64 * 1024;
// Poll timeout, so a stop request or the deadline is noticed within about 20 ms even while the
// program is silent.
constexpr int kStopCheckMilliseconds = 20;
constexpr auto kLongestRun = std::chrono::seconds(30);

// Owns both ends of a close-on-exec pipe, and closes them on destruction, including when
// StartChild throws.
class Pipe {
 public:
  Pipe() {
    if (pipe2(ends_, O_CLOEXEC) != 0) throw CommandError("no pipe: " + SystemErrorText(errno));
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  ~Pipe() {
    CloseWriteEnd();
    close(ends_[0]);
  }
  int ReadEnd() const { return ends_[0]; }
  int WriteEnd() const { return ends_[1]; }
  // Marking the end -1 makes a second call, and the destructor after it, close nothing twice.
  void CloseWriteEnd() {
    if (ends_[1] >= 0) close(ends_[1]);
    ends_[1] = -1;
  }

 private:
  int ends_[2];
};

// Reads until the end of the output, the stop request or the time limit;
// false when the program has to be killed.
bool CollectOutput(int descriptor, std::string& output, const std::atomic<bool>& stop) {
  const auto deadline = std::chrono::steady_clock::now() + kLongestRun;
  char chunk[4096];
  for (;;) {
    if (stop.load() || std::chrono::steady_clock::now() > deadline) return false;
    pollfd waiting = {descriptor, POLLIN, 0};
    // A timeout or a poll failure only loops back, so stop and the deadline are checked again
    // before any read.
    if (RetryOnInterrupt([&] { return poll(&waiting, 1, kStopCheckMilliseconds); }) <= 0) continue;
    const ssize_t count = RetryOnInterrupt([&] { return read(descriptor, chunk, sizeof chunk); });
    // Zero means end of file, when every write end is closed; a read error also ends collection as
    // if the program had finished.
    if (count <= 0) return true;
    // What does not fit is read and dropped, so the program never blocks on us.
    const size_t room = kLargestOutput - output.size();
    output.append(chunk, std::min(room, static_cast<size_t>(count)));
  }
}

}  // namespace

CommandResult RunCommand(const std::vector<std::string>& words, const std::atomic<bool>& stop) {
  Pipe output;
  ChildDescriptors descriptors;
  descriptors.output = output.WriteEnd();
  pid_t child = 0;
  try {
    child = StartChild(words, {"PATH=/usr/sbin:/usr/bin:/sbin:/bin", "LC_ALL=C"}, descriptors);
  } catch (const ChildStartError& error) {
    throw CommandError("cannot run " + words.at(0) + ": " + SystemErrorText(error.Error()));
  }
  // Without this the pipe keeps a writer in this process, so read never sees end of file and every
  // run would last until the deadline.
  output.CloseWriteEnd();

  CommandResult result;
  if (!CollectOutput(output.ReadEnd(), result.output, stop)) kill(child, SIGKILL);
  int status = 0;
  RetryOnInterrupt([&] { return waitpid(child, &status, 0); });
  // A killed or signalled child is not exited, and exitStatus then stays 0.
  result.exited = WIFEXITED(status);
  if (result.exited) result.exitStatus = WEXITSTATUS(status);
  return result;
}
