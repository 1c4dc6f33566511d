// Running a helper program of the system by its argument vector: no shell,
// no search of PATH, nothing of the agent's environment, its output
// collected. Checks use it for the package database.
#ifndef KVE_REFERENCE_AGENT_COMMAND_RUN_H
#define KVE_REFERENCE_AGENT_COMMAND_RUN_H

#include <atomic>
#include <string>
#include <vector>

#include "Text/DebuggableException.h"

class CommandError : public ExceptionPL {
 public:
  explicit CommandError(const std::string& message) : ExceptionPL(message.c_str()) {}
};

struct CommandResult {
  bool exited = false;  // false: ended by a signal, or stopped by us
  int exitStatus = 0;   // when exited
  std::string output;   // standard output, at most the first 64 KiB
};

// Runs words[0], an absolute path, with words as its argument vector;
// standard input and error are /dev/null, the environment holds only a fixed
// PATH and LC_ALL=C, and the signal mask and dispositions start afresh.
// The program is killed when stop becomes true or after 30 seconds. Throws
// CommandError when it cannot be started.
CommandResult RunCommand(const std::vector<std::string>& words, const std::atomic<bool>& stop);

#endif
