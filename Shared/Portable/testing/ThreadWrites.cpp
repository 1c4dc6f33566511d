#include "testing/ThreadWrites.h"

#include <fstream>
#include <string>

namespace {

// The project's sanitizer builds turn on address and undefined-behaviour
// checks together; the first is the one the compilers announce.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

}  // namespace

std::optional<ThreadWrites> ThreadWritesSoFar() {
  if (kSanitized) return std::nullopt;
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
