// Moments and durations in microseconds, and their conversions to and from
// the platform's floating-point clock (seconds since 2001-01-01 00:00:00 UTC).
//
// Both are 64-bit counts, good for some 292,000 years either way. Their
// arithmetic saturates at the ends of that range instead of wrapping, so a
// far-off moment can never turn into one in the opposite direction.
#ifndef KVE_TIME_INSTANT_H
#define KVE_TIME_INSTANT_H

#include <cstdint>
#include <limits>

#include "Platform/AbsoluteTime.h"
#include "Text/CheckedArithmetic.h"

namespace time_detail {

constexpr int64_t SaturatingAdd(int64_t a, int64_t b) {
  if (CanAdd(a, b)) return a + b;
  return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

constexpr int64_t SaturatingSubtract(int64_t a, int64_t b) {
  if (CanSubtract(a, b)) return a - b;
  return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

}  // namespace time_detail

class TimeInterval {
 public:
  constexpr TimeInterval() = default;
  explicit constexpr TimeInterval(int64_t microseconds) : microseconds_(microseconds) {}

  constexpr int64_t Microseconds() const { return microseconds_; }

  friend constexpr TimeInterval operator+(TimeInterval a, TimeInterval b) {
    return TimeInterval(time_detail::SaturatingAdd(a.microseconds_, b.microseconds_));
  }
  friend constexpr TimeInterval operator-(TimeInterval a, TimeInterval b) {
    return TimeInterval(time_detail::SaturatingSubtract(a.microseconds_, b.microseconds_));
  }
  friend constexpr bool operator==(TimeInterval a, TimeInterval b) {
    return a.microseconds_ == b.microseconds_;
  }
  friend constexpr bool operator!=(TimeInterval a, TimeInterval b) { return !(a == b); }
  friend constexpr bool operator<(TimeInterval a, TimeInterval b) {
    return a.microseconds_ < b.microseconds_;
  }
  friend constexpr bool operator>(TimeInterval a, TimeInterval b) { return b < a; }
  friend constexpr bool operator<=(TimeInterval a, TimeInterval b) { return !(b < a); }
  friend constexpr bool operator>=(TimeInterval a, TimeInterval b) { return !(a < b); }

 private:
  int64_t microseconds_ = 0;
};

// A moment: microseconds since 1970-01-01 00:00:00 UTC.
class Instant {
 public:
  constexpr Instant() = default;
  explicit constexpr Instant(int64_t microsecondsSince1970)
      : microseconds_(microsecondsSince1970) {}

  // The platform clock now.
  static Instant Now();

  constexpr int64_t Microseconds() const { return microseconds_; }

  Instant& operator+=(TimeInterval d) { return *this = *this + d; }
  Instant& operator-=(TimeInterval d) { return *this = *this - d; }

  friend constexpr Instant operator+(Instant i, TimeInterval d) {
    return Instant(time_detail::SaturatingAdd(i.microseconds_, d.Microseconds()));
  }
  friend constexpr Instant operator+(TimeInterval d, Instant i) { return i + d; }
  friend constexpr Instant operator-(Instant i, TimeInterval d) {
    return Instant(time_detail::SaturatingSubtract(i.microseconds_, d.Microseconds()));
  }
  friend constexpr TimeInterval operator-(Instant a, Instant b) {
    return TimeInterval(time_detail::SaturatingSubtract(a.microseconds_, b.microseconds_));
  }
  friend constexpr bool operator==(Instant a, Instant b) {
    return a.microseconds_ == b.microseconds_;
  }
  friend constexpr bool operator!=(Instant a, Instant b) { return !(a == b); }
  friend constexpr bool operator<(Instant a, Instant b) {
    return a.microseconds_ < b.microseconds_;
  }
  friend constexpr bool operator>(Instant a, Instant b) { return b < a; }
  friend constexpr bool operator<=(Instant a, Instant b) { return !(b < a); }
  friend constexpr bool operator>=(Instant a, Instant b) { return !(a < b); }

 private:
  int64_t microseconds_ = 0;
};

// The clock's reference moment, 2001-01-01 00:00:00 UTC.
Instant CFAbsoluteTimeZero();

// Seconds to microseconds, rounded to the nearest (halves up). Beyond the
// 64-bit range the result is the nearest end; NaN gives 0.
int64_t SecondsToMicroseconds(double seconds);

Instant CFAbsoluteTimeToInstant(CFAbsoluteTime t);
CFAbsoluteTime AsCFAbsoluteTime(Instant i);
CFTimeInterval AsCFTimeInterval(TimeInterval d);
TimeInterval CFTimeIntervalToTimeInterval(CFTimeInterval seconds);

#endif
