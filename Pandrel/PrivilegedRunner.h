// Running the control script with administrator rights.
//
// The script path and its argument travel as separate words of an argument
// vector, never through a shell, so a path with spaces or shell characters
// reaches the script exactly as given.
#ifndef KVE_PANDREL_PRIVILEGED_RUNNER_H
#define KVE_PANDREL_PRIVILEGED_RUNNER_H

#include <string>
#include <vector>

class PrivilegedRunner {
 public:
  // Runs scriptPath with the one argument and waits for it; true exactly
  // when it ran and exited with status 0.
  virtual bool Run(const std::string& scriptPath, const std::string& argument) = 0;

 protected:
  ~PrivilegedRunner() = default;
};

// Gets the rights through polkit's pkexec, which asks an administrator to
// authenticate; runs the script directly when the panel already runs as root.
class PolkitRunner final : public PrivilegedRunner {
 public:
  bool Run(const std::string& scriptPath, const std::string& argument) override;
};

// The words PolkitRunner runs: pkexec (by its absolute path, so no search
// path is consulted), the script and the argument; without pkexec as root.
std::vector<std::string> PrivilegedCommandLine(const std::string& scriptPath,
                                               const std::string& argument, bool asRoot);

// Starts words[0] with words as its arguments and waits for it to end. True
// exactly when it exited with status 0; a program that cannot be started, is
// killed by a signal, or exits otherwise (pkexec's 126 when the dialog was
// dismissed, 127 when not authorised) is a failure.
bool RunAndWait(const std::vector<std::string>& words);

#endif
