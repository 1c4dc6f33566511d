// What the panel reads about the agent: its process and its installation.
//
// Each call reads the system afresh; nothing is cached between refreshes.
#ifndef KVE_PANDREL_AGENT_FACTS_H
#define KVE_PANDREL_AGENT_FACTS_H

#include <sys/types.h>

#include <string>

// The identifier of the first process, in the process table's order, whose
// short command name is exactly the agent's (case counts, no prefix match);
// 0 when there is none or the table cannot be read.
pid_t getPID();

// Whether the agent's install location exists. Throws when that cannot be
// told (any failure other than absence).
bool AgentInstallLocationExists();

// The version the agent's version file holds under "CFBundleVersion", as
// text. Throws when the file cannot be read, is no property list with a
// dictionary at its top, or the dictionary has no such key.
std::string ReadAgentVersion();

#endif
