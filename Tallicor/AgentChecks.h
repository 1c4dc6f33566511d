// Whether the agent is installed in a recent enough version, configured and
// running: the questions the call interface asks before sending a request.
#ifndef KVE_TALLICOR_AGENT_CHECKS_H
#define KVE_TALLICOR_AGENT_CHECKS_H

namespace MacintoshPlatform {

// 0 when the agent's version file names the minimum version or a later one;
// -1 when the file cannot be read; -9 when it holds no usable version or an
// older one. A file that is not a property-list dictionary throws
// DictionaryCreateFromXMLDataFailed: what that means is the caller's call.
int IsInstalled();

// Nothing to configure on this platform: always true.
bool IsConfigured();

// True when a process whose short command name is exactly the agent's runs.
bool IsRunning();

}  // namespace MacintoshPlatform

#endif
