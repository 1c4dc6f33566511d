// The kernel's process table, read from the process file system.
//
// The functions keep no state and may be called from any thread. A snapshot
// shows one moment: a process may start or end right after it.
#ifndef KVE_PROCESSES_MAC_BSD_PROCESS_LIST_H
#define KVE_PROCESSES_MAC_BSD_PROCESS_LIST_H

#include <sys/types.h>

#include <cstddef>

// One process of a snapshot: the two fields the library reads.
struct kinfo_proc {
  // The kernel keeps at most 15 bytes of a command name (the first 15 bytes
  // of the program's file name unless the process renamed itself).
  static constexpr size_t kShortNameCapacity = 16;

  pid_t processID;
  // The short command name as the kernel keeps it, zero-terminated; kernel
  // workers listed under a longer name are cut to 15 bytes.
  char shortName[kShortNameCapacity];
};

// Takes a snapshot of all processes. Returns 0 and sets *procList to a block
// of *procCount records, in the kernel's order, that the caller frees with
// free(); or returns an errno value, leaving *procList null and *procCount 0.
// A result of 0 always comes with a block (also when it holds no record).
// procList and procCount must not be null and *procList must be null: a call
// breaking that stops the program.
int GetBSDProcessList(kinfo_proc** procList, size_t* procCount);

// Whether a process with that identifier exists (a thread of another process
// is not one). False for identifiers below 1 and when the table cannot be read.
bool ExistsProcessWithID(int pid);

// Whether at least one process belongs to that process group. False for
// identifiers below 1 and when the table cannot be read.
bool ExistsProcessGroupWithID(int pgid);

#endif
