// Starting the agent as a daemon: the started process waits until the
// detached agent is ready (or has failed) and ends with that outcome, so
// that whoever started it knows, once it returns, whether the agent runs.
#ifndef KVE_REFERENCE_AGENT_DETACH_H
#define KVE_REFERENCE_AGENT_DETACH_H

#include "Files/Mac/FileDescriptor.h"

class Detachment {
 public:
  // Forks twice with a new session between. In the started process this
  // waits for the daemon's word and never returns: it exits 0 when the
  // daemon reported ready, 1 otherwise. In the daemon it returns.
  static Detachment Detach();

  // Turns standard input, output and error to /dev/null and tells the
  // waiting process that the agent is ready. Only the first call counts.
  void ReportReady();

 private:
  explicit Detachment(int readyDescriptor) : ready_(readyDescriptor) {}

  MacintoshPlatform::FileDescriptor ready_;
};

#endif
