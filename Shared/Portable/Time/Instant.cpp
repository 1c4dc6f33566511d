#include "Time/Instant.h"

#include <cmath>

namespace {

constexpr double kMicrosecondsPerSecond = 1e6;

}  // namespace

int64_t SecondsToMicroseconds(double seconds) {
  const double microseconds = seconds * kMicrosecondsPerSecond + 0.5;  // nearest, half up
  if (std::isnan(microseconds)) return 0;
  // 2^63 is exact as a double; converting it or anything beyond is undefined.
  constexpr double kLimit = 9223372036854775808.0;
  if (microseconds >= kLimit) return std::numeric_limits<int64_t>::max();
  if (microseconds <= -kLimit) return std::numeric_limits<int64_t>::min();
  // Rounded down, not toward zero: toward zero would take a microsecond off
  // every exact negative count (-1.0 s would give -999999).
  return static_cast<int64_t>(std::floor(microseconds));
}

Instant CFAbsoluteTimeZero() {
  static const Instant zero(SecondsToMicroseconds(kCFAbsoluteTimeIntervalSince1970));
  return zero;
}

Instant Instant::Now() { return CFAbsoluteTimeToInstant(CFAbsoluteTimeGetCurrent()); }

Instant CFAbsoluteTimeToInstant(CFAbsoluteTime t) {
  return CFAbsoluteTimeZero() + CFTimeIntervalToTimeInterval(t);
}

CFAbsoluteTime AsCFAbsoluteTime(Instant i) { return AsCFTimeInterval(i - CFAbsoluteTimeZero()); }

CFTimeInterval AsCFTimeInterval(TimeInterval d) {
  return static_cast<double>(d.Microseconds()) / kMicrosecondsPerSecond;
}

TimeInterval CFTimeIntervalToTimeInterval(CFTimeInterval seconds) {
  return TimeInterval(SecondsToMicroseconds(seconds));
}
