// The platform's time stamp of a file: whole seconds since 1904-01-01
// 00:00:00 UTC in the upper 48 bits and a fraction of a second in units of
// 1/65536 s in the lower 16, and its conversions to and from Instant.
#ifndef KVE_FILES_MAC_FILE_TIME_H
#define KVE_FILES_MAC_FILE_TIME_H

#include <cstdint>

#include "Time/Instant.h"

namespace MacintoshPlatform {

using FileTime = uint64_t;

// Microseconds from 1904-01-01 to 1970-01-01.
constexpr int64_t kMicrosecondsFrom1904To1970 = 2082844800000000;

// Rounded down to the next 1/65536 s. An instant before 1904 has no file
// time and gives 0.
FileTime InstantToFileTime(Instant instant);
// Rounded down to the next microsecond; exact for every file time.
Instant FileTimeToInstant(FileTime time);

}  // namespace MacintoshPlatform

#endif
