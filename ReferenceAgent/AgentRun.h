// The agent's life: setting up, serving requests until told to stop, and
// leaving nothing behind but its answers.
#ifndef KVE_REFERENCE_AGENT_AGENT_RUN_H
#define KVE_REFERENCE_AGENT_AGENT_RUN_H

// Runs the agent in this process, detached from it first when asked. The
// exit status: 0 after a stop by SIGTERM or SIGINT, 1 when it could not
// start (the reason goes to standard error).
int RunAgent(bool detach);

#endif
