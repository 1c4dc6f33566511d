#include "Files/Mac/FileTime.h"

#include <limits>

namespace MacintoshPlatform {

// One unit of a file time is 15625/1024 microseconds. Both conversions
// split the count into whole multiples of the divisor and a remainder, so
// that the multiplication never overflows and the result is exact.

FileTime InstantToFileTime(Instant instant) {
  const int64_t since1904 =
      time_detail::SaturatingAdd(instant.Microseconds(), kMicrosecondsFrom1904To1970);
  if (since1904 < 0) return 0;
  const uint64_t microseconds = static_cast<uint64_t>(since1904);
  return microseconds / 15625 * 1024 + microseconds % 15625 * 1024 / 15625;
}

Instant FileTimeToInstant(FileTime time) {
  const uint64_t wholes = time / 1024;  // each 15625 microseconds
  const uint64_t rest = time % 1024 * 15625 / 1024;
  const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  if (wholes > (limit - rest) / 15625) return Instant(std::numeric_limits<int64_t>::max());
  const int64_t since1904 = static_cast<int64_t>(wholes * 15625 + rest);
  return Instant(since1904 - kMicrosecondsFrom1904To1970);
}

}  // namespace MacintoshPlatform
