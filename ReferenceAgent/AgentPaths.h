// The reference agent's own places, below the same compiled-in root prefix as
// the places it shares with its companions (Platform/SystemPaths.h).
//
//   <support>/KVEAgent.conf                            the configuration
//   <support>/__KVEData/<site>/__Compliance/*.xml      a site's compliance documents
#ifndef KVE_REFERENCE_AGENT_AGENT_PATHS_H
#define KVE_REFERENCE_AGENT_AGENT_PATHS_H

#include "KVEBuildConfig.h"

inline constexpr char kAgentSupportDirectoryPath[] =
    KVE_ROOT_PREFIX "/Library/Application Support/Velmar/KVE Agent";
inline constexpr char kAgentConfigFilePath[] =
    KVE_ROOT_PREFIX "/Library/Application Support/Velmar/KVE Agent/KVEAgent.conf";
inline constexpr char kAgentDataDirectoryPath[] =
    KVE_ROOT_PREFIX "/Library/Application Support/Velmar/KVE Agent/__KVEData";

// Inside a site's folder of the data directory.
inline constexpr char kSiteComplianceFolderName[] = "__Compliance";

#endif
