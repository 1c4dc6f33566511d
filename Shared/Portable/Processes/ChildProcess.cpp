/*
 * Starts child processes with posix_spawn. StartChild builds null-terminated argument and
 * environment arrays, then a SpawnSettings that wires the child's three standard descriptors,
 * closes all others and resets its signal state, and spawns words[0] by its path, with no PATH
 * search. SpawnSettings owns the file actions and attributes and destroys them after posix_spawn
 * has used them. CurrentEnvironment copies this process's environment for a child that is meant to
 * inherit it.
 */
#include "Processes/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>

// <unistd.h> declares it only where _GNU_SOURCE is defined, which g++
// happens to do but nothing promises.
// NOLINTNEXTLINE(readability-redundant-declaration)
extern char** environ;

namespace {

constexpr char kNullDevicePath[] = "/dev/null";
constexpr int kFirstOtherDescriptor = STDERR_FILENO + 1;

// The pointers point into texts, which must outlive the array; the trailing null ends the array,
// as exec requires.
std::vector<char*> NullTerminated(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

class SpawnSettings {
 public:
  explicit SpawnSettings(const ChildDescriptors& descriptors) {
    posix_spawn_file_actions_init(&actions_);
    Connect(descriptors.input, STDIN_FILENO, O_RDONLY);
    Connect(descriptors.output, STDOUT_FILENO, O_WRONLY);
    Connect(descriptors.error, STDERR_FILENO, O_WRONLY);
    // Descriptors the caller opened without close-on-exec (or a library
    // did) would otherwise outlive it in the child.
    posix_spawn_file_actions_addclosefrom_np(&actions_, kFirstOtherDescriptor);

    posix_spawnattr_init(&attributes_);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes_, &none);
    // Handlers end with the exec anyway; this undoes what the caller ignores.
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attributes_, &all);
    // Without these flags, the mask and the default set above are not applied.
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
  // kNullDevice opens /dev/null in the child with the stream's mode; any other value is duplicated
  // onto the standard number.
  void Connect(int descriptor, int standard, int nullDeviceMode) {
    if (descriptor == ChildDescriptors::kNullDevice) {
      posix_spawn_file_actions_addopen(&actions_, standard, kNullDevicePath, nullDeviceMode, 0);
    } else {
      posix_spawn_file_actions_adddup2(&actions_, descriptor, standard);
    }
  }

  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

}  // namespace

// The number rather than the system's text: callers word it for their users.
ChildStartError::ChildStartError(const std::string& program, int error)
    : ExceptionPL(("cannot start " + program + " (error " + std::to_string(error) + ")").c_str()),
      error_(error) {}

pid_t StartChild(const std::vector<std::string>& words, const std::vector<std::string>& environment,
                 const ChildDescriptors& descriptors) {
  // With no words there is no program to start: argv[0] would be the terminator.
  if (words.empty()) throw ChildStartError("nothing", EINVAL);
  const std::vector<char*> argv = NullTerminated(words);
  const std::vector<char*> envp = NullTerminated(environment);
  const SpawnSettings settings(descriptors);
  pid_t child = 0;
  // posix_spawn returns its error number instead of setting errno, and that number goes into the
  // exception.
  const int spawned = posix_spawn(&child, argv[0], settings.Actions(), settings.Attributes(),
                                  argv.data(), envp.data());
  if (spawned != 0) throw ChildStartError(words[0], spawned);
  return child;
}

std::vector<std::string> CurrentEnvironment() {
  std::vector<std::string> variables;
  // environ ends with a null entry; each "NAME=value" is copied.
  for (char** variable = environ; *variable != nullptr; ++variable)
    variables.emplace_back(*variable);
  return variables;
}
