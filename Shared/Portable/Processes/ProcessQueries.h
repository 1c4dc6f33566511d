// Looking processes up by their short command name.
#ifndef KVE_PROCESSES_PROCESS_QUERIES_H
#define KVE_PROCESSES_PROCESS_QUERIES_H

#include <sys/types.h>

#include <string>

// The identifier of the first process in the table whose short command name
// is name, whole and byte for byte (so case counts); 0 when there is none or
// the table cannot be read. A name longer than the kernel keeps (15 bytes) or
// an empty one is never found.
pid_t FindProcessWithName(const std::string& name);

bool ExistsProcessWithName(const std::string& name);

#endif
