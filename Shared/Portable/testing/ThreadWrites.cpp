#include "testing/ThreadWrites.h"

#include <fstream>
#include <string>

std::optional<ThreadWrites> ThreadWritesSoFar() {
  std::ifstream io("/proc/thread-self/io");
  ThreadWrites counts;
  bool callsSeen = false;
  bool bytesSeen = false;
  std::string name;
  uint64_t value = 0;
  while (io >> name >> value) {
    if (name == "syscw:") {
      counts.calls = value;
      callsSeen = true;
    } else if (name == "wchar:") {
      counts.bytes = value;
      bytesSeen = true;
    }
  }
  if (!callsSeen || !bytesSeen) return std::nullopt;
  return counts;
}
