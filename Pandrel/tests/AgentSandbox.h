// The agent's installation in the build's sandbox root, as a test wants it.
//
// Whatever was installed there before (a reference agent, say) is set aside
// for the life of the object and put back afterwards; what the test made is
// removed, and so is any agent it left running.
#ifndef KVE_PANDREL_TESTS_AGENT_SANDBOX_H
#define KVE_PANDREL_TESTS_AGENT_SANDBOX_H

#include <string>

#include "testing/AgentInstallationSetAside.h"

class AgentSandbox {
 public:
  AgentSandbox();
  AgentSandbox(const AgentSandbox&) = delete;
  AgentSandbox& operator=(const AgentSandbox&) = delete;
  ~AgentSandbox();

  // The install location, as an empty bundle.
  void CreateBundle();
  void WriteVersionFile(const std::string& content);
  // A small stand-in agent in the bundle that keeps the control contract:
  // "--daemon" detaches, writes the pid file and returns once running;
  // SIGTERM removes the pid file and ends it.
  void InstallStandInAgent();
  // Back to nothing installed.
  void RemoveInstallation();

  static std::string PidFilePath();

 private:
  void StopLeftOverAgent();

  AgentInstallationSetAside setAside_;
};

// A version file holding a dictionary with "CFBundleVersion" set to version.
std::string VersionPropertyList(const std::string& version);

#endif
