// A wall-clock time in whole seconds, without leap seconds. Arithmetic wraps
// within one day and reports no carry; it runs unchecked on whatever the
// fields hold, and Valid is the caller's test.
#ifndef KVE_TIME_TIME_OF_DAY_H
#define KVE_TIME_TIME_OF_DAY_H

#include <cstdint>

struct TimeOfDay {
  static constexpr uint32_t kSecondsPerDay = 86400;

  constexpr TimeOfDay() = default;
  constexpr TimeOfDay(uint8_t h, uint8_t m, uint8_t s) : hour(h), minute(m), second(s) {}

  constexpr bool Valid() const { return hour < 24 && minute < 60 && second < 60; }
  // Up to 24 * 255 * 3600 for fields out of range; below 86400 when valid.
  constexpr uint32_t SecondOfDay() const { return hour * 3600u + minute * 60u + second; }
  // Takes s modulo one day.
  void SetSecondOfDay(uint32_t s);

  TimeOfDay& operator+=(unsigned n);
  TimeOfDay& operator-=(unsigned n);
  // A negative n goes the other way.
  TimeOfDay& operator+=(int n);
  TimeOfDay& operator-=(int n);

  uint8_t hour = 0;
  uint8_t minute = 0;
  uint8_t second = 0;
};

// Seconds from b to a within one day: -86399..86399 for valid times.
inline int32_t operator-(const TimeOfDay& a, const TimeOfDay& b) {
  return static_cast<int32_t>(a.SecondOfDay()) - static_cast<int32_t>(b.SecondOfDay());
}
inline bool operator==(const TimeOfDay& a, const TimeOfDay& b) {
  return a.hour == b.hour && a.minute == b.minute && a.second == b.second;
}
inline bool operator!=(const TimeOfDay& a, const TimeOfDay& b) { return !(a == b); }
inline bool operator<(const TimeOfDay& a, const TimeOfDay& b) {
  if (a.hour != b.hour) return a.hour < b.hour;
  if (a.minute != b.minute) return a.minute < b.minute;
  return a.second < b.second;
}

#endif
