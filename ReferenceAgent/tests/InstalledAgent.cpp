/*
 * Installs the agent afresh in the sandbox and runs it as a child process for the whole-program
 * tests. The constructor ends any leftover agent, removes the installed support directory and pid
 * file, copies the bundle from the build tree and writes a configuration with no item pause.
 * RunningAgent counts as ready once the pid file holds its child's pid, polled through Eventually.
 * Stop sends SIGTERM and waits for the child's end.
 */
#include "InstalledAgent.h"

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "AgentPaths.h"
#include "Platform/SystemPaths.h"
#include "testing/SandboxAgent.h"

namespace fs = std::filesystem;

namespace {

// Gives 0 when the pid file is missing or unreadable, which never matches a child's pid.
pid_t PidFileContent() {
  pid_t pid = 0;
  std::ifstream(kAgentPidFilePath) >> pid;
  return pid;
}

// The bundle itself goes with the set-aside member.
void RemoveInstalled() {
  for (const char* path : {kAgentSupportDirectoryPath, kAgentPidFilePath}) fs::remove_all(path);
}

}  // namespace

AgentInstallation::AgentInstallation() {
  // The old agent is ended before its files are removed.
  EndLeftOverAgent();
  RemoveInstalled();
  fs::create_directories(fs::path(kAgentBundlePath).parent_path());
  fs::copy(AGENT_BUNDLE_PATH, kAgentBundlePath, fs::copy_options::recursive);
  // Zero means no pause between items.
  Configure(0);
}

AgentInstallation::~AgentInstallation() {
  EndLeftOverAgent();
  RemoveInstalled();
}

std::string AgentInstallation::Binary() { return kAgentBinaryPath; }

void AgentInstallation::EndLeftOverAgent() { EndSandboxAgent(); }

void AgentInstallation::Configure(unsigned int itemPauseMilliseconds) {
  fs::create_directories(kAgentSupportDirectoryPath);
  // Truncated, so the file holds only the site line and the item pause.
  std::ofstream(kAgentConfigFilePath, std::ios::trunc)
      << "site actionsite " << kSiteURL << "\nitem-pause-ms " << itemPauseMilliseconds << "\n";
}

void AgentInstallation::WriteDocument(const std::string& name, const std::string& text) {
  const fs::path folder = fs::path(kAgentDataDirectoryPath) / "actionsite" / kSiteComplianceFolderName;
  fs::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << text;
}

RunningAgent::RunningAgent() : program_({AgentInstallation::Binary()}) {
  // Stays false if the pid file does not name the child within the default 5000 ms.
  ready_ = Eventually([this] { return PidFileContent() == program_.Pid(); });
}

ProgramOutput RunningAgent::Stop() {
  kill(program_.Pid(), SIGTERM);
  return program_.Wait();
}

bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    // The deadline is checked only after the condition fails, so a condition that holds on the
    // last poll still counts as success.
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}
