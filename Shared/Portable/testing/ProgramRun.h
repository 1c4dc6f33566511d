// Runs a program as a child process with its standard output and error
// collected, for tests that check a program whole.
#ifndef KVE_TESTING_PROGRAM_RUN_H
#define KVE_TESTING_PROGRAM_RUN_H

#include <sys/types.h>

#include <string>
#include <vector>

struct ProgramOutput {
  std::string out;
  std::string err;
  int exitStatus = -1;  // -1 when the program did not exit by itself
};

class RunningProgram {
 public:
  // words[0] is the program's path; the others are its arguments.
  explicit RunningProgram(const std::vector<std::string>& words);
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

ProgramOutput RunProgram(const std::vector<std::string>& words);

#endif
