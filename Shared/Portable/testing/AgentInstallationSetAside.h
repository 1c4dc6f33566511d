// Keeps tests from destroying an agent installed in the build's sandbox (a
// reference agent, say): for the life of the object whatever is at the
// agent's bundle path is set aside; afterwards what the test made there is
// removed and the original put back.
#ifndef KVE_TESTING_AGENT_INSTALLATION_SET_ASIDE_H
#define KVE_TESTING_AGENT_INSTALLATION_SET_ASIDE_H

class AgentInstallationSetAside {
 public:
  AgentInstallationSetAside();
  AgentInstallationSetAside(const AgentInstallationSetAside&) = delete;
  AgentInstallationSetAside& operator=(const AgentInstallationSetAside&) = delete;
  ~AgentInstallationSetAside();
};

#endif
