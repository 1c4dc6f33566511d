// The reference agent installed in this build's sandbox root, as the whole-
// program tests want it: the bundle copied from the build tree, a
// configuration and the documents of one site written by the test, and the
// agent started as a child process in the foreground.
#ifndef KVE_REFERENCE_AGENT_TESTS_INSTALLED_AGENT_H
#define KVE_REFERENCE_AGENT_TESTS_INSTALLED_AGENT_H

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "testing/AgentInstallationSetAside.h"
#include "testing/ProgramRun.h"

// The site every test subscribes to.
inline constexpr char kSiteURL[] = "http://kve.example.com:52311/cgi-bin/gather.cgi?id=1";

class AgentInstallation {
 public:
  // Ends an agent a crashed test left running in the sandbox and installs afresh, with the
  // site subscribed and no documents. An installation that was there before
  // is set aside meanwhile.
  AgentInstallation();
  AgentInstallation(const AgentInstallation&) = delete;
  AgentInstallation& operator=(const AgentInstallation&) = delete;
  // Ends any agent still running and removes everything installed.
  ~AgentInstallation();

  void Configure(unsigned int itemPauseMilliseconds);
  void WriteDocument(const std::string& name, const std::string& text);

  static std::string Binary();
  static void EndLeftOverAgent();

 private:
  AgentInstallationSetAside setAside_;
};

class RunningAgent {
 public:
  // Starts the installed agent and returns once it is ready.
  RunningAgent();

  pid_t Pid() const { return program_.Pid(); }
  bool Ready() const { return ready_; }
  // Sends SIGTERM and collects the agent's end.
  ProgramOutput Stop();

 private:
  RunningProgram program_;
  bool ready_ = false;
};

// Polls condition every millisecond until it holds or limit has passed.
bool Eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

#endif
