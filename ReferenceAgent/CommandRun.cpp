#include "CommandRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "FileText.h"
#include "Platform/Interrupts.h"

namespace {

constexpr size_t kLargestOutput = 64 * 1024;
constexpr int kStopCheckMilliseconds = 20;
constexpr auto kLongestRun = std::chrono::seconds(30);

// The agent blocks the signals it waits for; a helper must not inherit that.
class SpawnSettings {
 public:
  explicit SpawnSettings(int outputDescriptor) {
    posix_spawn_file_actions_init(&actions_);
    posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions_, outputDescriptor, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_init(&attributes_);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes_, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : {SIGPIPE, SIGTERM, SIGINT, SIGHUP}) sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;
  ~SpawnSettings() {
    posix_spawnattr_destroy(&attributes_);
    posix_spawn_file_actions_destroy(&actions_);
  }

  const posix_spawn_file_actions_t* Actions() const { return &actions_; }
  const posix_spawnattr_t* Attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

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
    if (RetryOnInterrupt([&] { return poll(&waiting, 1, kStopCheckMilliseconds); }) <= 0) continue;
    const ssize_t count = RetryOnInterrupt([&] { return read(descriptor, chunk, sizeof chunk); });
    if (count <= 0) return true;
    // What does not fit is read and dropped, so the program never blocks on us.
    const size_t room = kLargestOutput - output.size();
    output.append(chunk, std::min(room, static_cast<size_t>(count)));
  }
}

}  // namespace

CommandResult RunCommand(const std::vector<std::string>& words, const std::atomic<bool>& stop) {
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  char path[] = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
  char locale[] = "LC_ALL=C";
  char* environment[] = {path, locale, nullptr};

  Pipe output;
  const SpawnSettings settings(output.WriteEnd());
  pid_t child = 0;
  const int spawned =
      posix_spawn(&child, argv[0], settings.Actions(), settings.Attributes(), argv.data(), environment);
  if (spawned != 0) throw CommandError("cannot run " + words[0] + ": " + SystemErrorText(spawned));
  output.CloseWriteEnd();

  CommandResult result;
  if (!CollectOutput(output.ReadEnd(), result.output, stop)) kill(child, SIGKILL);
  int status = 0;
  RetryOnInterrupt([&] { return waitpid(child, &status, 0); });
  result.exited = WIFEXITED(status);
  if (result.exited) result.exitStatus = WEXITSTATUS(status);
  return result;
}
