// Starting a program as a child process, the one way the code base does it.
//
// The program is named by an absolute path and gets exactly the argument
// vector and the environment the caller chooses: no shell, no search of PATH,
// nothing of the caller's environment unless the caller passes it on. It
// starts with an empty signal mask and every signal at its default action,
// whatever the caller blocks or ignores, and with no descriptor of the caller
// open beyond the three standard ones the caller hands it.
#ifndef KVE_PROCESSES_CHILD_PROCESS_H
#define KVE_PROCESSES_CHILD_PROCESS_H

#include <sys/types.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Text/DebuggableException.h"

// The program could not be started; error is the system's error number.
class ChildStartError : public ExceptionPL {
 public:
  ChildStartError(const std::string& program, int error);
  int Error() const { return error_; }

 private:
  int error_;
};

// What the child's standard input, output and error are: a descriptor of
// the caller's, or /dev/null (kNullDevice).
struct ChildDescriptors {
  static constexpr int kNullDevice = -1;
  // The caller's own three.
  static ChildDescriptors Inherited() { return {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}; }

  int input = kNullDevice;
  int output = kNullDevice;
  int error = kNullDevice;
};

// Starts words[0] with words as its argument vector and environment as its
// environment ("NAME=value" each); its process identifier, which the caller
// must wait for. Throws ChildStartError.
pid_t StartChild(const std::vector<std::string>& words, const std::vector<std::string>& environment,
                 const ChildDescriptors& descriptors = {});

// This process's own environment, for a child that is to inherit it.
std::vector<std::string> CurrentEnvironment();

#endif
