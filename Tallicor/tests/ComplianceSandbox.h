// The agent's places in this build's sandbox, set up for a test: its request
// and response directories and its installation.
#ifndef KVE_TALLICOR_TESTS_COMPLIANCE_SANDBOX_H
#define KVE_TALLICOR_TESTS_COMPLIANCE_SANDBOX_H

#include <gtest/gtest.h>

#include <string>

#include "Platform/SystemPaths.h"
#include "testing/AgentInstallationSetAside.h"
#include "testing/SandboxAgent.h"

const std::string kRequestDirectory = kAgentRequestDirectoryPath;
const std::string kResponseDirectory = kAgentResponseDirectoryPath;
const std::string kRequestFile = kRequestDirectory + "/request.xml";
const std::string kRequestTemporaryFile = kRequestDirectory + "/requestTemp.xml";
const std::string kResponseFile = kResponseDirectory + "/response.xml";
const std::string kResponseTemporaryFile = kResponseDirectory + "/responseTemp.xml";

// For the life of the object, the agent is installed in the minimum version
// and both directories exist. An installation that was there before (a
// reference agent, say) is set aside meanwhile and put back afterwards.
class ComplianceSandbox {
 public:
  ComplianceSandbox();

  // Empties both directories (keeping the directories themselves: the tool
  // keeps its location of the request directory once it has made it) and
  // installs the minimum version again.
  void Reset();

 private:
  AgentInstallationSetAside setAside_;
};

// The version file with version as CFBundleVersion.
void WriteAgentVersion(const std::string& version);

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

#endif
