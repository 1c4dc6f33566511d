// The agent's places in the build's sandbox root, as a test wants them, and
// the agent's processes there.
//
// Tests and the agent's processes: a test signals only an agent that a test
// of this build started in the build's sandbox, by process id, and skips
// what it cannot show while some other process of the agent's name runs
// (the machine's real agent, say, or another build's tests). Every path here
// comes from Platform/SystemPaths.h, which test executables link below the
// sandbox root: nothing here can reach the real agent's places.
#ifndef KVE_TESTING_AGENT_SANDBOX_H
#define KVE_TESTING_AGENT_SANDBOX_H

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "Platform/SystemPaths.h"
#include "testing/ProgramRun.h"

const std::string kRequestDirectory = kAgentRequestDirectoryPath;
const std::string kResponseDirectory = kAgentResponseDirectoryPath;
const std::string kRequestFile = kRequestDirectory + "/request.xml";
const std::string kRequestTemporaryFile = kRequestDirectory + "/requestTemp.xml";
const std::string kResponseFile = kResponseDirectory + "/response.xml";
const std::string kResponseTemporaryFile = kResponseDirectory + "/responseTemp.xml";

// The site an installed agent is subscribed to: the sample configuration's,
// which the install script installs.
inline constexpr char kSiteURL[] = "http://kve.example.com:52311/cgi-bin/gather.cgi?id=1";

// The oldest agent version the tool accepts.
inline constexpr char kMinimumAgentVersion[] = "8.2.377.0";

// For the life of the object the sandbox's agent installation belongs to the
// test: whatever was installed at the agent's bundle path before (a
// reference agent, say) is set aside and put back afterwards, an agent left
// running by a test before is ended, and the pid file is gone. Afterwards
// what the test installed is removed and any agent it left running ended.
class AgentSandbox {
 public:
  enum class Start {
    kNothingInstalled,
    // Both exchange directories exist and are empty, and the version file
    // names the minimum version.
    kExchange,
  };

  explicit AgentSandbox(Start start = Start::kNothingInstalled);
  // With the built agent installed by its install script (InstallBuiltAgent).
  explicit AgentSandbox(const std::string& installScript);
  AgentSandbox(const AgentSandbox&) = delete;
  AgentSandbox& operator=(const AgentSandbox&) = delete;
  ~AgentSandbox();

  // Empties both exchange directories (keeping the directories themselves:
  // the tool keeps its location of the request directory once it has made
  // it) and installs the minimum version again.
  void ResetExchange();

  // The install location, as an empty bundle.
  void CreateBundle();
  void WriteVersionFile(const std::string& content);
  // The version file naming version.
  void InstallVersion(const std::string& version);
  // A small stand-in agent in the bundle that keeps the control contract:
  // "--daemon" detaches, writes the pid file and returns once running;
  // SIGTERM removes the pid file and ends it.
  void InstallStandInAgent();
  // The built reference agent, installed by installScript (the build's
  // sandboxed install-agent, as the demo and the other test suites install
  // it): subscribed to the site with no documents and no pause between
  // items. Its support directory is removed with the object.
  void InstallBuiltAgent(const std::string& installScript);
  // The installed agent's configuration again, with this pause between
  // evaluated items.
  void Configure(unsigned int itemPauseMilliseconds);
  // A compliance document of the subscribed site.
  void WriteDocument(const std::string& name, const std::string& text);
  // Back to nothing installed.
  void RemoveInstallation();

 private:
  // Keeps the installation found at the bundle path safe for the life of
  // the object.
  class SetAside {
   public:
    SetAside();
    SetAside(const SetAside&) = delete;
    SetAside& operator=(const SetAside&) = delete;
    ~SetAside();
  };

  // Runs the install script with these arguments; throws if it fails.
  void RunInstallScript(const std::vector<std::string>& arguments) const;

  SetAside setAside_;
  std::string installScript_;
};

// A version file holding a dictionary with "CFBundleVersion" set to version.
std::string VersionPropertyList(const std::string& version);

// The process the sandbox's pid file names, when it still runs the agent
// installed in the sandbox (as a program, or as a script a shell runs); 0
// otherwise. No process outside the tests runs the sandbox's agent.
pid_t SandboxAgentPid();

// The process number the sandbox's pid file holds, 0 without one.
pid_t PidFileContent();

// Ends that process, if there is one (a test's agent left running), and
// returns once it is gone; nothing else is ever signalled.
void EndSandboxAgent();

// Whether a process of the agent's name runs. Asked before a test starts
// anything, so every such process is one no test here started.
bool AnAgentRuns();

#define SKIP_IF_AN_AGENT_RUNS()                                                          \
  if (AnAgentRuns())                                                                     \
  GTEST_SKIP() << "a process named KVEAgent that no test started runs on this machine; " \
                  "what happens without an agent cannot be shown"

// The agent installed in the sandbox, started as a child process in the
// foreground.
class RunningAgent {
 public:
  // Starts the installed agent, under conditions, and returns once it is
  // ready: once the pid file names it.
  explicit RunningAgent(const ChildConditions& conditions = {});

  pid_t Pid() const { return program_.Pid(); }
  bool Ready() const { return ready_; }
  // Sends SIGTERM and collects the agent's end.
  ProgramOutput Stop();

 private:
  RunningProgram program_;
  bool ready_ = false;
};

// For whole-program tests, which wait for another process in real time:
// polls condition every interval until it holds or limit has passed.
bool Eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = std::chrono::seconds(5),
                std::chrono::milliseconds interval = std::chrono::milliseconds(1));

#endif
