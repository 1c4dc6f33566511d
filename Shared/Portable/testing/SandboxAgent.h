// Tests and the agent's processes: a test signals only an agent that a test
// of this build started in the build's sandbox, by process id, and skips
// what it cannot show while some other process of the agent's name runs
// (the machine's real agent, say, or another build's tests).
#ifndef KVE_TESTING_SANDBOX_AGENT_H
#define KVE_TESTING_SANDBOX_AGENT_H

#include <gtest/gtest.h>
#include <sys/types.h>

// The process the sandbox's pid file names, when it still runs the agent
// installed in the sandbox (as a program, or as a script a shell runs); 0
// otherwise. No process outside the tests runs the sandbox's agent.
pid_t SandboxAgentPid();

// Ends that process, if there is one (a test's agent left running), and
// returns once it is gone; nothing else is ever signalled.
void EndSandboxAgent();

// Whether a process of the agent's name runs. Asked before a test starts
// anything, so every such process is one no test here started.
bool AnAgentRuns();

#define SKIP_IF_AN_AGENT_RUNS()                                                           \
  if (AnAgentRuns())                                                                      \
  GTEST_SKIP() << "a process named KVEAgent that no test started runs on this machine; " \
                  "what happens without an agent cannot be shown"

#endif
