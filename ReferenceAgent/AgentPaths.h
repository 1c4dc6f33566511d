// The reference agent's own places come with the shared ones
// (Platform/SystemPaths.h, generated from cmake/SystemPaths.cmake):
//
//   kAgentConfigFilePath                                the configuration
//   kAgentDataDirectoryPath/<site>/__Compliance/*.xml   a site's compliance documents
#ifndef KVE_REFERENCE_AGENT_AGENT_PATHS_H
#define KVE_REFERENCE_AGENT_AGENT_PATHS_H

#include "Platform/SystemPaths.h"

// Inside a site's folder of the data directory.
inline constexpr char kSiteComplianceFolderName[] = "__Compliance";

#endif
