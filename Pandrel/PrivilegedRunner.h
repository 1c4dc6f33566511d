// Running the control script with administrator rights.
//
// The script path and its argument travel as separate words of an argument
// vector, never through a shell, so a path with spaces or shell characters
// reaches the script exactly as given.
#ifndef KVE_PANDREL_PRIVILEGED_RUNNER_H
#define KVE_PANDREL_PRIVILEGED_RUNNER_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QProcess;

// Told once a run has ended: true exactly when it ran and exited with
// status 0.
using RunEnded = std::function<void(bool succeeded)>;

class PrivilegedRunner {
 public:
  // Starts scriptPath with the one argument and returns at once; ended is
  // called from the event loop when the run is over (a program that cannot
  // be started included). One run at a time: the caller waits for ended.
  virtual void Start(const std::string& scriptPath, const std::string& argument,
                     RunEnded ended) = 0;

 protected:
  ~PrivilegedRunner() = default;
};

// Gets the rights through polkit's pkexec, which asks an administrator to
// authenticate; runs the script directly when the panel already runs as
// root. pkexec and the script get the panel's environment and standard
// streams: pkexec may ask on the terminal, the script reports there.
class PolkitRunner final : public PrivilegedRunner {
 public:
  PolkitRunner();
  PolkitRunner(const PolkitRunner&) = delete;
  PolkitRunner& operator=(const PolkitRunner&) = delete;
  // Waits for a run still going: a command is never cut off half-way, and
  // pkexec's child is never killed.
  ~PolkitRunner();

  void Start(const std::string& scriptPath, const std::string& argument, RunEnded ended) override;

 private:
  std::unique_ptr<QProcess> process_;
};

// The words PolkitRunner runs: pkexec (by its absolute path, so no search
// path is consulted), the script and the argument; without pkexec as root.
// A program that exits otherwise than with 0 (pkexec's 126 when the dialog
// was dismissed, 127 when not authorised) or is killed has failed.
std::vector<std::string> PrivilegedCommandLine(const std::string& scriptPath,
                                               const std::string& argument, bool asRoot);

#endif
