// An offset of local time from GMT, east positive. A zone is built from a
// number of seconds; the offset as an interval always says the same.
#ifndef KVE_TIME_TIME_ZONE_H
#define KVE_TIME_TIME_ZONE_H

#include <cstdint>

#include "Time/Instant.h"

class TimeZone {
 public:
  constexpr TimeZone() = default;  // GMT
  explicit constexpr TimeZone(int32_t secondsEast)
      : secondsEast_(secondsEast), offset_(int64_t{secondsEast} * 1000000) {}

  // The machine's zone as it stands now, read afresh on every call.
  static TimeZone Local();

  constexpr int32_t SecondsEast() const { return secondsEast_; }
  constexpr TimeInterval Offset() const { return offset_; }

  friend constexpr bool operator==(TimeZone a, TimeZone b) {
    return a.secondsEast_ == b.secondsEast_;
  }
  friend constexpr bool operator!=(TimeZone a, TimeZone b) { return !(a == b); }
  friend constexpr bool operator<(TimeZone a, TimeZone b) {
    return a.secondsEast_ < b.secondsEast_;
  }

 private:
  int32_t secondsEast_ = 0;
  TimeInterval offset_;
};

#endif
