// What the calling thread has asked the system to write so far, as the
// kernel counts it for the thread (/proc/thread-self/io): the number of
// write calls of every kind (write, pwrite, writev...) and their bytes. The
// difference of two readings around a piece of code shows how many system
// calls it made to write what it wrote, without any seam in that code.
#ifndef KVE_TESTING_THREAD_WRITES_H
#define KVE_TESTING_THREAD_WRITES_H

#include <cstdint>
#include <optional>

struct ThreadWrites {
  uint64_t calls = 0;
  uint64_t bytes = 0;
};

// None where the kernel keeps no such count, and in a sanitizer build: its
// run-time makes write calls of its own on the same thread (it probes memory
// by writing it to a pipe when it checks a dynamic type), which the count
// cannot tell from the code's.
std::optional<ThreadWrites> ThreadWritesSoFar();

#endif
