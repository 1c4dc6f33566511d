// KVEAgent, the reference agent: serves compliance requests from the
// agent's request directory.
//
//   KVEAgent            runs in the foreground (under systemd, or by hand)
//   KVEAgent --daemon   detaches and returns once the agent is ready
#include <cstdio>
#include <cstring>

#include "AgentRun.h"

int main(int argc, char** argv) {
  if (argc == 1) return RunAgent(false);
  if (argc == 2 && std::strcmp(argv[1], "--daemon") == 0) return RunAgent(true);
  std::fprintf(stderr, "usage: KVEAgent [--daemon]\n");
  return 2;
}
