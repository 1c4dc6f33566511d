#include "Time/TimeObject.h"

#include <limits>

namespace {

constexpr long long kDay = TimeOfDay::kSecondsPerDay;
constexpr long long kMicrosecondsPerSecond = 1000000;
// Every 32-bit day number names a date.
constexpr long long kDaysInCalendar = 1LL << 32;

struct DividedDown {
  long long quotient;
  long long rest;
};

// n = quotient * d + rest with 0 <= rest < d (d > 0): the quotient is rounded
// toward minus infinity, where the built-in division truncates toward zero.
DividedDown DivideDown(long long n, long long d) {
  DividedDown result{n / d, n % d};
  if (result.rest < 0) {
    result.quotient -= 1;
    result.rest += d;
  }
  return result;
}

}  // namespace

TimeObject::TimeObject(Instant instant, TimeZone z) {
  // Rounded down, so that a moment before 1970 shows the second it falls in.
  *this += DivideDown(instant.Microseconds(), kMicrosecondsPerSecond).quotient;
  SetTimeZone(z);
}

TimeObject& TimeObject::operator+=(long long seconds) {
  // |days| < 2^47.
  const DividedDown days = DivideDown(seconds, kDay);
  // Day numbers are 32-bit: the modular step is the signed one.
  date += static_cast<unsigned>(days.quotient);
  const auto r = static_cast<unsigned>(days.rest);
  if (time.SecondOfDay() + r < kDay) {
    time += r;
  } else {
    date += 1;
    time -= static_cast<unsigned>(kDay) - r;
  }
  return *this;
}

void TimeObject::SetTimeZone(TimeZone z) {
  *this += static_cast<long long>(z.SecondsEast()) - zone.SecondsEast();
  zone = z;
}

void TimeObject::SetTimeZoneWithinCalendar(TimeZone z) {
  const long long shown = static_cast<long long>(date.AbsoluteDay()) * kDay + time.SecondOfDay() +
                          z.SecondsEast() - zone.SecondsEast();
  if (shown < 0 || shown >= kDaysInCalendar * kDay) throw NoSuchDate();
  SetTimeZone(z);
}

int64_t TimeObject::operator-(const TimeObject& other) const {
  TimeObject there = other;
  there.SetTimeZone(zone);
  return int64_t{date - there.date} * kDay + (time - there.time);
}

bool TimeObject::operator==(const TimeObject& other) const {
  TimeObject there = other;
  there.SetTimeZone(zone);
  return date == there.date && time == there.time;
}

bool TimeObject::operator<(const TimeObject& other) const {
  TimeObject there = other;
  there.SetTimeZone(zone);
  if (date != there.date) return date < there.date;
  return time < there.time;
}

TimeObject operator+(TimeObject t, long long seconds) { return t += seconds; }

TimeObject operator-(TimeObject t, long long seconds) {
  if (seconds == std::numeric_limits<long long>::min()) {
    t += std::numeric_limits<long long>::max();  // -min is max + 1
    return t += 1;
  }
  return t += -seconds;
}

void ZonedTimeOfDay::SetTimeZone(TimeZone z) {
  // The difference of two 32-bit offsets need not fit an int; reducing it
  // modulo one day first changes nothing, as the time wraps within the day.
  const long long shift = (static_cast<long long>(z.SecondsEast()) - zone.SecondsEast()) % kDay;
  time += static_cast<int>(shift);
  zone = z;
}

bool operator==(ZonedTimeOfDay a, const ZonedTimeOfDay& b) {
  a.SetTimeZone(b.zone);
  return a.time == b.time;
}

TimeObject NowLocalTime() { return TimeObject(Instant::Now(), TimeZone::Local()); }

TimeObject NowGMT() { return TimeObject(Instant::Now(), TimeZone()); }

DateRecord Today(TimeZone z) { return TimeObject(Instant::Now(), z).date; }
