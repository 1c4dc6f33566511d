#include "Platform/AbsoluteTime.h"

#include <ctime>

CFAbsoluteTime CFAbsoluteTimeGetCurrent() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // Subtract in integers first: a double holds today's count of seconds since
  // 2001 to a tenth of a microsecond, but not the count since 1970 plus the
  // nanoseconds.
  const long long seconds =
      static_cast<long long>(now.tv_sec) - static_cast<long long>(kCFAbsoluteTimeIntervalSince1970);
  return static_cast<double>(seconds) + static_cast<double>(now.tv_nsec) / 1e9;
}
