// Runs a program as a child process with its standard output and error
// collected, for tests that check a program whole.
#ifndef KVE_TESTING_PROGRAM_RUN_H
#define KVE_TESTING_PROGRAM_RUN_H

#include <sys/resource.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

struct ProgramOutput {
  std::string out;
  std::string err;
  int exitStatus = -1;     // -1 when the program did not exit by itself
  long peakKilobytes = 0;  // the largest resident size the program reached
};

// What the child is given besides its words: faults a test injects.
struct ChildConditions {
  // Runs as this user and its group, with no other groups (needs root).
  std::optional<uid_t> user;
  std::optional<gid_t> group;
  // No file may grow beyond this many bytes; a write past it fails with
  // EFBIG instead of raising SIGXFSZ, as on a full volume. A soft limit,
  // which prlimit(2) may raise again while the child runs.
  std::optional<rlim_t> fileSizeLimit;
  // The file-creation mask the program starts with.
  std::optional<mode_t> creationMask;
};

class RunningProgram {
 public:
  // words[0] is the program's path; the others are its arguments.
  explicit RunningProgram(const std::vector<std::string>& words,
                          const ChildConditions& conditions = {});
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;
  // Kills the program if it still runs.
  ~RunningProgram();

  pid_t Pid() const { return pid_; }
  // Collects everything the program writes and waits for its end.
  ProgramOutput Wait();
  void Kill();

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
};

ProgramOutput RunProgram(const std::vector<std::string>& words,
                         const ChildConditions& conditions = {});

#endif
