#include "PrivilegedRunner.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Platform/Interrupts.h"

extern char** environ;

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
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);

  pid_t child = 0;
  if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  if (RetryOnInterrupt([&] { return waitpid(child, &status, 0); }) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool PolkitRunner::Run(const std::string& scriptPath, const std::string& argument) {
  return RunAndWait(PrivilegedCommandLine(scriptPath, argument, geteuid() == 0));
}
