#include "AgentSandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Platform/SystemPaths.h"
#include "testing/SandboxAgent.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBundle = kAgentBundlePath;

void WriteFile(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  // trunc overwrites any earlier content, and binary writes the bytes exactly as given.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

}  // namespace

// Starts from no pid file, so one left over from an earlier run is not taken for this test's
// agent.
AgentSandbox::AgentSandbox() { fs::remove(PidFilePath()); }

// The original installation comes back once the set-aside member goes.
AgentSandbox::~AgentSandbox() {
  StopLeftOverAgent();
  RemoveInstallation();
  fs::remove(PidFilePath());
}

void AgentSandbox::StopLeftOverAgent() { EndSandboxAgent(); }

// remove_all does nothing when the bundle is already absent.
void AgentSandbox::RemoveInstallation() { fs::remove_all(kBundle); }

void AgentSandbox::CreateBundle() { fs::create_directories(kBundle); }

void AgentSandbox::WriteVersionFile(const std::string& content) {
  WriteFile(kAgentVersionFilePath, content);
}

void AgentSandbox::InstallStandInAgent() {
  // With --daemon, the script reruns itself detached under setsid with no arguments, then polls
  // for a non-empty pid file up to 200 times at 0.05 s (about 10 s) and exits 1 if it never
  // appears. The detached copy writes its pid to a temporary name and renames it, so readers never
  // see a partial file. Sleeping in the background and waiting lets the TERM trap run at once.
  const fs::path agent = kAgentBinaryPath;
  // A script's process carries the script's file name as its short name.
  WriteFile(agent,
            "#!/bin/sh\n"
            "pid_file='" + PidFilePath() + "'\n"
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
  // A shell script needs read as well as execute permission to run, so group and others get both.
  fs::permissions(agent, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
}

std::string AgentSandbox::PidFilePath() { return kAgentPidFilePath; }

std::string VersionPropertyList(const std::string& version) {
  // The version goes into the CFBundleVersion string as given, with no XML escaping.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<plist version=\"1.0\">\n<dict>\n"
         "\t<key>CFBundleIdentifier</key>\n\t<string>com.velmar.KVEAgent</string>\n"
         "\t<key>CFBundleVersion</key>\n\t<string>" + version + "</string>\n"
         "</dict>\n</plist>\n";
}
