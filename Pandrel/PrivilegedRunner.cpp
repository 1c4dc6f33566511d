#include "PrivilegedRunner.h"

#include <sys/wait.h>
#include <unistd.h>

#include "Platform/Interrupts.h"
#include "Processes/ChildProcess.h"

namespace {

constexpr char kPkexecPath[] = "/usr/bin/pkexec";

}  // namespace

std::vector<std::string> PrivilegedCommandLine(const std::string& scriptPath,
                                               const std::string& argument, bool asRoot) {
  if (asRoot) return {scriptPath, argument};
  return {kPkexecPath, scriptPath, argument};
}

bool RunAndWait(const std::vector<std::string>& words) {
  if (words.empty()) return false;
  pid_t child = 0;
  try {
    // pkexec and the script get the panel's environment and standard
    // streams: pkexec may ask on the terminal, the script reports there.
    child = StartChild(words, CurrentEnvironment(), ChildDescriptors::Inherited());
  } catch (const ChildStartError&) {
    return false;
  }
  int status = 0;
  if (RetryOnInterrupt([&] { return waitpid(child, &status, 0); }) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool PolkitRunner::Run(const std::string& scriptPath, const std::string& argument) {
  return RunAndWait(PrivilegedCommandLine(scriptPath, argument, geteuid() == 0));
}
