#include "testing/SandboxAgent.h"

#include <signal.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "Platform/SystemPaths.h"
#include "Processes/ProcessQueries.h"

namespace {

std::string ProcFile(pid_t pid, const char* name) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// The program is the agent's binary itself, or a shell running it as a
// script (a stand-in agent).
bool RunsSandboxAgent(pid_t pid) {
  const std::string commandLine = ProcFile(pid, "cmdline");
  const std::string binary = std::string(kAgentBinaryPath) + '\0';
  if (commandLine.compare(0, binary.size(), binary) == 0) return true;
  const std::string::size_type second = commandLine.find('\0');
  return second != std::string::npos && commandLine.compare(second + 1, binary.size(), binary) == 0;
}

}  // namespace

pid_t SandboxAgentPid() {
  pid_t pid = 0;
  std::ifstream(kAgentPidFilePath) >> pid;
  return pid > 0 && RunsSandboxAgent(pid) ? pid : 0;
}

void EndSandboxAgent() {
  const pid_t pid = SandboxAgentPid();
  if (pid == 0) return;
  kill(pid, SIGKILL);
  // Its parent (init, for a daemon) collects it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (RunsSandboxAgent(pid) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool AnAgentRuns() {
  // An agent that the test before ended may need a moment to be gone (its
  // parent reaps it after the test has returned): only one that outlasts
  // that moment is somebody else's.
  constexpr auto kGrace = std::chrono::seconds(3);
  constexpr auto kLook = std::chrono::milliseconds(50);
  const auto deadline = std::chrono::steady_clock::now() + kGrace;
  while (ExistsProcessWithName(kAgentProcessName)) {
    if (std::chrono::steady_clock::now() >= deadline) return true;
    std::this_thread::sleep_for(kLook);
  }
  return false;
}
