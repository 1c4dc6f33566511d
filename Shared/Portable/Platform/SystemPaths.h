// The fixed places of the agent and its companions, compiled in.
//
// Every path hangs below KVE_ROOT_PREFIX, which is empty in shipped builds.
// Test and demo builds point it into their build tree so that nothing there
// needs root or touches a real agent. Nothing reads these from the
// environment or a settings file.
#ifndef KVE_PLATFORM_SYSTEM_PATHS_H
#define KVE_PLATFORM_SYSTEM_PATHS_H

#include "KVEBuildConfig.h"

// The agent's spool directories: requests in, responses out.
inline constexpr char kAgentRequestDirectoryPath[] =
    KVE_ROOT_PREFIX "/Library/Application Support/Velmar/KVE Agent/RequestDir";
inline constexpr char kAgentResponseDirectoryPath[] =
    KVE_ROOT_PREFIX "/Library/Application Support/Velmar/KVE Agent/ResponseDir";

// The agent's installation.
inline constexpr char kAgentBundlePath[] = KVE_ROOT_PREFIX "/Library/KVEAgent/KVEAgent.app";
inline constexpr char kAgentVersionFilePath[] =
    KVE_ROOT_PREFIX "/Library/KVEAgent/KVEAgent.app/Contents/version.plist";

// Written by the running agent and removed when it ends cleanly; the control
// script finds the agent's process through it.
inline constexpr char kAgentPidFilePath[] = KVE_ROOT_PREFIX "/var/run/KVEAgent.pid";

// The per-user interface directories live below this one.
inline constexpr char kClientUIDirectoryPath[] = KVE_ROOT_PREFIX "/var/tmp/KVE/ClientUI";

// The short command name the agent's process runs under.
inline constexpr char kAgentProcessName[] = "KVEAgent";

#endif
