// The platform clock: seconds, as a double, counted from the reference moment
// 2001-01-01 00:00:00 UTC.
#ifndef KVE_PLATFORM_ABSOLUTE_TIME_H
#define KVE_PLATFORM_ABSOLUTE_TIME_H

using CFAbsoluteTime = double;  // seconds since the reference moment
using CFTimeInterval = double;  // seconds

// Seconds from 1970-01-01 00:00:00 UTC to the reference moment.
constexpr CFTimeInterval kCFAbsoluteTimeIntervalSince1970 = 978307200.0;

// The current time of day from the system's real-time clock.
CFAbsoluteTime CFAbsoluteTimeGetCurrent();

#endif
