#include "testing/AgentSandbox.h"

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "Processes/ProcessQueries.h"
#include "testing/FileContents.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBundle = kAgentBundlePath;
// The same sibling path AgentInstallationSetAside uses, so a copy either one leaves behind is
// recognised by the other.
const fs::path kSetAside = std::string(kAgentBundlePath) + ".set-aside-by-tests";
// Where the agent finds the subscribed site's compliance documents, as the
// sample installation lays them out.
const fs::path kSiteDocuments = fs::path(kAgentDataDirectoryPath) / "actionsite" / "__Compliance";

// The parent directories are made first because an ofstream cannot create them and would write
// nothing.
void WriteFile(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  WriteBytes(path, content);
}

// Content gives "" once the process is gone, so a vanished pid reads as not running the agent.
std::string ProcFile(pid_t pid, const char* name) {
  return Content("/proc/" + std::to_string(pid) + "/" + name);
}

// The program is the agent's binary itself, or a shell running it as a
// script (a stand-in agent).
bool RunsSandboxAgent(pid_t pid) {
  // cmdline holds the arguments, each ended by NUL. Adding the NUL to the binary path makes the
  // match cover the whole first word, not just a prefix of a longer path.
  const std::string commandLine = ProcFile(pid, "cmdline");
  const std::string binary = std::string(kAgentBinaryPath) + '\0';
  if (commandLine.compare(0, binary.size(), binary) == 0) return true;
  // For a script, the first word is the shell and the binary is the second word, e.g.
  // "/bin/sh\0<binary>\0"; an empty cmdline has no NUL and gives false.
  const std::string::size_type second = commandLine.find('\0');
  return second != std::string::npos && commandLine.compare(second + 1, binary.size(), binary) == 0;
}

}  // namespace

// With neither a set-aside copy nor a bundle present, nothing is done, and the destructor has
// nothing to restore.
AgentSandbox::SetAside::SetAside() {
  // A set-aside copy left by a test that crashed is the original: keep it.
  if (fs::exists(kSetAside)) {
    fs::remove_all(kBundle);
  } else if (fs::exists(kBundle)) {
    fs::rename(kBundle, kSetAside);
  }
}

AgentSandbox::SetAside::~SetAside() {
  fs::remove_all(kBundle);
  if (fs::exists(kSetAside)) fs::rename(kSetAside, kBundle);
}

// The pid file is removed so that PidFileContent gives 0 until an agent started by this test
// writes it.
AgentSandbox::AgentSandbox(Start start) {
  EndSandboxAgent();
  fs::remove(kAgentPidFilePath);
  if (start == Start::kExchange) ResetExchange();
}

// Delegates with Start::kNothingInstalled, so the exchange directories are not prepared.
AgentSandbox::AgentSandbox(const std::string& installScript) : AgentSandbox() {
  InstallBuiltAgent(installScript);
}

// The original installation comes back once the set-aside member goes.
AgentSandbox::~AgentSandbox() {
  EndSandboxAgent();
  // Only a sandbox that ran the install script owns the support directory; the bundle itself goes
  // back when setAside_ is destroyed after this body.
  if (!installScript_.empty()) fs::remove_all(kAgentSupportDirectoryPath);
  fs::remove(kAgentPidFilePath);
}

void AgentSandbox::ResetExchange() {
  for (const std::string& directory : {kRequestDirectory, kResponseDirectory}) {
    fs::create_directories(directory);
    // Entries are removed one by one so that each directory keeps existing.
    for (const auto& entry : fs::directory_iterator(directory)) fs::remove_all(entry.path());
  }
  InstallVersion(kMinimumAgentVersion);
}

void AgentSandbox::CreateBundle() { fs::create_directories(kBundle); }

void AgentSandbox::WriteVersionFile(const std::string& content) {
  WriteFile(kAgentVersionFilePath, content);
}

void AgentSandbox::InstallVersion(const std::string& version) {
  WriteVersionFile(VersionPropertyList(version));
}

// With --daemon the script relaunches itself detached and waits up to 200 × 0.05 s = 10 s for a
// non-empty pid file, exiting 1 otherwise. The pid is written to a ".new" file and moved into
// place, so a reader never sees half a number. Sleeping in the background and waiting lets the
// TERM trap run at once.
void AgentSandbox::InstallStandInAgent() {
  const fs::path agent = kAgentBinaryPath;
  const std::string pidFile = kAgentPidFilePath;
  // A script's process carries the script's file name as its short name.
  WriteFile(agent,
            "#!/bin/sh\n"
            "pid_file='" +
                pidFile +
                "'\n"
                "if [ \"${1-}\" = --daemon ]; then\n"
                "  setsid \"$0\" </dev/null >/dev/null 2>&1 &\n"
                "  tries=0\n"
                "  while [ ! -s \"$pid_file\" ]; do\n"
                "    tries=$((tries + 1)); [ \"$tries\" -le 200 ] || exit 1\n"
                "    sleep 0.05\n"
                "  done\n"
                "  exit 0\n"
                "fi\n"
                "trap 'rm -f \"$pid_file\"; exit 0' TERM INT\n"
                "mkdir -p \"$(dirname \"$pid_file\")\"\n"
                "echo $$ > \"$pid_file.new\" && mv \"$pid_file.new\" \"$pid_file\"\n"
                "while :; do sleep 1 & wait $!; done\n");
  // 0755, so the shell can run the script.
  fs::permissions(agent, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
}

void AgentSandbox::InstallBuiltAgent(const std::string& installScript) {
  // Stored before the run because RunInstallScript and the destructor both read it.
  installScript_ = installScript;
  RunInstallScript({"--item-pause-ms", "0"});
}

void AgentSandbox::Configure(unsigned int itemPauseMilliseconds) {
  RunInstallScript(
      {"--configuration-only", "--item-pause-ms", std::to_string(itemPauseMilliseconds)});
}

// Configure(250), for example, runs {script, "--configuration-only", "--item-pause-ms", "250"};
// any nonzero status becomes an exception carrying the script's stderr.
void AgentSandbox::RunInstallScript(const std::vector<std::string>& arguments) const {
  std::vector<std::string> words{installScript_};
  words.insert(words.end(), arguments.begin(), arguments.end());
  const ProgramOutput run = RunProgram(words);
  if (run.exitStatus != 0) {
    throw std::runtime_error(installScript_ + " ended with " + std::to_string(run.exitStatus) +
                             ": " + run.err);
  }
}

void AgentSandbox::WriteDocument(const std::string& name, const std::string& text) {
  WriteFile(kSiteDocuments / name, text);
}

void AgentSandbox::RemoveInstallation() { fs::remove_all(kBundle); }

std::string VersionPropertyList(const std::string& version) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<plist version=\"1.0\">\n<dict>\n"
         "\t<key>CFBundleIdentifier</key>\n\t<string>com.velmar.KVEAgent</string>\n"
         "\t<key>CFBundleVersion</key>\n\t<string>" +
         version +
         "</string>\n"
         "</dict>\n</plist>\n";
}

pid_t PidFileContent() {
  pid_t pid = 0;
  // A missing or unreadable file leaves pid at 0.
  std::ifstream(kAgentPidFilePath) >> pid;
  return pid;
}

pid_t SandboxAgentPid() {
  const pid_t pid = PidFileContent();
  // A stale pid file may name a reused pid, hence the /proc check.
  return pid > 0 && RunsSandboxAgent(pid) ? pid : 0;
}

void EndSandboxAgent() {
  const pid_t pid = SandboxAgentPid();
  if (pid == 0) return;
  kill(pid, SIGKILL);
  // Its parent (init, for a daemon) collects it.
  Eventually([pid] { return !RunsSandboxAgent(pid); });
}

bool AnAgentRuns() {
  // An agent that the test before ended may need a moment to be gone (its
  // parent reaps it after the test has returned): only one that outlasts
  // that moment is somebody else's.
  constexpr auto kGrace = std::chrono::seconds(3);
  constexpr auto kLook = std::chrono::milliseconds(50);
  // True only if a process of that name is still seen at every 50 ms look for 3 s.
  return !Eventually([] { return !ExistsProcessWithName(kAgentProcessName); }, kGrace, kLook);
}

RunningAgent::RunningAgent(const ChildConditions& conditions)
    : program_({kAgentBinaryPath}, conditions) {
  // ready_ stays false if the pid file does not name this child within 5 s.
  ready_ = Eventually([this] { return PidFileContent() == program_.Pid(); });
}

ProgramOutput RunningAgent::Stop() {
  kill(program_.Pid(), SIGTERM);
  return program_.Wait();
}

bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit,
                std::chrono::milliseconds interval) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The condition is checked at least once, and once more after each sleep. It gives false at the
  // first failed check past the deadline.
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(interval);
  }
  return true;
}
