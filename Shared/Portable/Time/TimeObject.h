// A local date and time in a zone, and a time of day in a zone without a
// date. Both keep the representation they are given; comparing and
// subtracting first bring the other value into this one's zone, so two
// representations of one moment are equal.
#ifndef KVE_TIME_TIME_OBJECT_H
#define KVE_TIME_TIME_OBJECT_H

#include <cstdint>

#include "Time/Calendar.h"
#include "Time/Instant.h"
#include "Time/TimeOfDay.h"
#include "Time/TimeZone.h"

struct TimeObject {
  // 1970-01-01 00:00:00 in zone 0.
  TimeObject() = default;
  TimeObject(const DateRecord& d, const TimeOfDay& t, TimeZone z) : date(d), time(t), zone(z) {}
  // The second the instant falls in (whole seconds rounded down) shown in zone z.
  TimeObject(Instant instant, TimeZone z);

  // Moves the moment by a signed number of seconds; the zone stays.
  TimeObject& operator+=(long long seconds);
  // The same moment shown in zone z. Like all day arithmetic it wraps around
  // the ends of the day count.
  void SetTimeZone(TimeZone z);
  // The same, but a moment that would show before 0000-01-01 00:00:00 or
  // after the count's last day throws NoSuchDate instead of wrapping: for
  // readers, to whom a date eleven million years off is no answer.
  void SetTimeZoneWithinCalendar(TimeZone z);

  bool Valid() const { return date.Valid() && time.Valid(); }

  // Seconds from other to this.
  int64_t operator-(const TimeObject& other) const;
  bool operator==(const TimeObject& other) const;
  bool operator!=(const TimeObject& other) const { return !(*this == other); }
  bool operator<(const TimeObject& other) const;

  DateRecord date{1, January, 1970};
  TimeOfDay time;
  TimeZone zone;
};

TimeObject operator+(TimeObject t, long long seconds);
TimeObject operator-(TimeObject t, long long seconds);

struct ZonedTimeOfDay {
  ZonedTimeOfDay() = default;
  ZonedTimeOfDay(const TimeOfDay& t, TimeZone z) : time(t), zone(z) {}

  // The same time shown in zone z, wrapping within the day.
  void SetTimeZone(TimeZone z);

  TimeOfDay time;
  TimeZone zone;
};

bool operator==(ZonedTimeOfDay a, const ZonedTimeOfDay& b);
inline bool operator!=(const ZonedTimeOfDay& a, const ZonedTimeOfDay& b) { return !(a == b); }

TimeObject NowLocalTime();
TimeObject NowGMT();
DateRecord Today(TimeZone z);

#endif
