/*
 * Tests the time-of-day and date-and-time records: wrapping arithmetic on times of day, moving and
 * comparing moments across days and zones, the second an instant falls in on both sides of 1970,
 * and the local zone taken from the environment. A sweep from year 0 to 9999 checks every shown
 * field and weekday against the C library's gmtime_r.
 */
#include "Time/TimeObject.h"

#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <string>

#include "Time/TimeText.h"
#include "testing/ScopedTimeZone.h"

namespace {

// Unpadded fields in year-month-day hour:minute:second zone order, e.g. "1970-1-1 0:0:0 0", so
// that records compare as strings and mismatches print readably.
std::string Show(const TimeObject& t) {
  return std::to_string(t.date.year) + "-" + std::to_string(t.date.month) + "-" +
         std::to_string(t.date.day) + " " + std::to_string(t.time.hour) + ":" +
         std::to_string(t.time.minute) + ":" + std::to_string(t.time.second) + " " +
         std::to_string(t.zone.SecondsEast());
}

// The same layout from a C tm, whose year counts from 1900 and whose month counts from 0.
std::string Show(const tm& t, int zone) {
  return std::to_string(t.tm_year + 1900) + "-" + std::to_string(t.tm_mon + 1) + "-" +
         std::to_string(t.tm_mday) + " " + std::to_string(t.tm_hour) + ":" +
         std::to_string(t.tm_min) + ":" + std::to_string(t.tm_sec) + " " + std::to_string(zone);
}

TEST(TimeOfDayTest, WrapsWithinOneDay) {
  struct Case {
    TimeOfDay start;
    int add;
    TimeOfDay expected;
  } cases[] = {
      {{23, 59, 30}, 45, {0, 0, 15}},   {{0, 0, 15}, -45, {23, 59, 30}},
      {{12, 0, 0}, 86400, {12, 0, 0}},  {{12, 0, 0}, -86400 * 3 - 1, {11, 59, 59}},
      {{0, 0, 0}, INT_MIN, {0, 0, 0}},  // 2^31 = 24855 days + 11648 s
      {{0, 0, 0}, INT_MAX, {3, 14, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.add);
    TimeOfDay t = c.start;
    t += c.add;
    // For INT_MIN the expected time is given as a second of the day: 11648 s before midnight is
    // 74752, or 20:45:52. Every other case is also undone with -= and must come back to its start.
    if (c.add != INT_MIN) {
      EXPECT_EQ(t, c.expected);
      t -= c.add;
      EXPECT_EQ(t, c.start);
    } else {
      TimeOfDay expected;
      expected.SetSecondOfDay(86400 - 11648);
      EXPECT_EQ(t, expected);
    }
  }
  TimeOfDay t(23, 59, 30);
  // The unsigned overloads: 86415 is one day plus 15 s, so 0:00:15 goes back to midnight.
  t += 45u;
  EXPECT_EQ(t, TimeOfDay(0, 0, 15));
  t -= 86415u;
  EXPECT_EQ(t, TimeOfDay(0, 0, 0));
  // A difference stays within the day and keeps its sign: from 23:59:59 to midnight is -86399, not
  // 1.
  EXPECT_EQ(TimeOfDay(0, 0, 0) - TimeOfDay(23, 59, 59), -86399);
  EXPECT_EQ(TimeOfDay(23, 59, 59) - TimeOfDay(0, 0, 0), 86399);
  EXPECT_LT(TimeOfDay(9, 59, 59), TimeOfDay(10, 0, 0));
  EXPECT_FALSE(TimeOfDay(24, 0, 0).Valid());
  EXPECT_FALSE(TimeOfDay(0, 60, 0).Valid());
  EXPECT_FALSE(TimeOfDay(0, 0, 60).Valid());
  EXPECT_TRUE(TimeOfDay(23, 59, 59).Valid());
}

TEST(TimeObjectTest, AgreesWithTheCLibraryOverTwentyThousandYears) {
  // Every step lands on a different second of the day and day of the week.
  const long long step = 9999991;
  const int zones[] = {0, 3600, -18000, 19800, -43200, 50400, -59};
  // From the second day of year 0 (zones reach back up to 14 hours).
  for (long long s = -62167219200LL + 86400; s < 253402300800LL; s += step) {
    for (int zone : zones) {
      const TimeObject t(Instant(s * 1000000), TimeZone(zone));
      const time_t local = static_cast<time_t>(s + zone);
      tm expected{};
      gmtime_r(&local, &expected);
      // FAIL ends the test at the first mismatch and names the second and the zone, rather than
      // reporting every later step.
      if (Show(t) != Show(expected, zone) || t.date.DayOfWeek() != expected.tm_wday) {
        FAIL() << s << " in " << zone << ": " << Show(t) << " against " << Show(expected, zone);
      }
    }
  }
}

// The cases cross midnight both ways, go back one and two days from the epoch, and step over 29
// February 2000, so 28 February plus two days is 1 March. The last reaches the final second of
// 9999, 253402300799 s after the epoch.
TEST(TimeObjectTest, MovesAcrossDaysByWholeSeconds) {
  struct Case {
    TimeObject start;
    long long add;
    TimeObject expected;
  } cases[] = {
      {{{1, January, 1970}, {23, 59, 30}, TimeZone()},
       45,
       {{2, January, 1970}, {0, 0, 15}, TimeZone()}},
      {TimeObject(), -1, {{31, December, 1969}, {23, 59, 59}, TimeZone()}},
      {TimeObject(), -86400, {{31, December, 1969}, {0, 0, 0}, TimeZone()}},
      {TimeObject(), -86401, {{30, December, 1969}, {23, 59, 59}, TimeZone()}},
      {{{28, February, 2000}, {12, 0, 0}, TimeZone(3600)},
       86400 * 2,
       {{1, March, 2000}, {12, 0, 0}, TimeZone(3600)}},
      {TimeObject(), 253402300799LL, {{31, December, 9999}, {23, 59, 59}, TimeZone()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.add);
    TimeObject t = c.start;
    t += c.add;
    // Each case is checked three ways: adding reaches expected, subtracting the count from
    // expected returns to start, and the difference of the records equals the count.
    EXPECT_EQ(Show(t), Show(c.expected));
    EXPECT_EQ(Show(c.expected - c.add), Show(c.start));
    EXPECT_EQ(c.expected - c.start, c.add);
  }
  // The most negative count cannot be negated; subtracting it still works.
  const TimeObject far = TimeObject() - LLONG_MIN;
  // Taking away LLONG_MAX and then 1 goes back the same 2^63 s, so the wrapped day count must
  // unwind exactly to the epoch.
  EXPECT_EQ(Show(far - LLONG_MAX - 1), Show(TimeObject()));
}

TEST(TimeObjectTest, OneMomentInTwoZonesIsEqual) {
  // 10:00 one hour east is 09:00 GMT, so these are one moment: equal both ways, zero apart, and
  // neither before the other.
  const TimeObject ten({1, January, 2000}, {10, 0, 0}, TimeZone(3600));
  const TimeObject nine({1, January, 2000}, {9, 0, 0}, TimeZone(0));
  EXPECT_EQ(ten, nine);
  EXPECT_EQ(nine, ten);
  EXPECT_EQ(ten - nine, 0);
  EXPECT_FALSE(ten < nine);
  EXPECT_FALSE(nine < ten);
  const TimeObject later({1, January, 2000}, {9, 30, 0}, TimeZone(3600));  // 08:30 GMT
  EXPECT_LT(later, nine);
  EXPECT_EQ(nine - later, 1800);

  TimeObject moved = ten;
  // 09:00 GMT shown ten hours west is 23:00 on the previous day, and it still equals ten.
  moved.SetTimeZone(TimeZone(-36000));
  EXPECT_EQ(Show(moved), "1999-12-31 23:0:0 -36000");
  EXPECT_EQ(moved, ten);

  // The epoch five hours west shows 19:00 on 31 December 1969.
  const TimeObject epoch(Instant(0), TimeZone(-18000));
  EXPECT_EQ(Show(epoch), "1969-12-31 19:0:0 -18000");
  // Valid looks only at the fields: 31 April and hour 24 fail, while the default epoch passes.
  EXPECT_FALSE(TimeObject({31, April, 2000}, {0, 0, 0}, TimeZone()).Valid());
  EXPECT_FALSE(TimeObject({30, April, 2000}, {24, 0, 0}, TimeZone()).Valid());
  EXPECT_TRUE(TimeObject().Valid());
}

// A moment shows the second it falls in, before 1970 as after: the whole
// seconds are rounded down, never toward zero.
TEST(TimeObjectTest, AnInstantShowsTheSecondItFallsIn) {
  struct Case {
    int64_t microseconds;
    int32_t zone;
    const char* shown;
  } cases[] = {
      {-1, 0, "1969-12-31 23:59:59 0"},
      {-999999, 0, "1969-12-31 23:59:59 0"},
      {-1000000, 0, "1969-12-31 23:59:59 0"},
      {-1000001, 0, "1969-12-31 23:59:58 0"},
      {-86400000001LL, 0, "1969-12-30 23:59:59 0"},
      {-1, 3600, "1970-1-1 0:59:59 3600"},
      {0, 0, "1970-1-1 0:0:0 0"},
      {999999, 0, "1970-1-1 0:0:0 0"},
      {1999999, 0, "1970-1-1 0:0:1 0"},
      {-62167219200000000LL, 0, "0-1-1 0:0:0 0"},
      {-62167219199000001LL, 0, "0-1-1 0:0:0 0"},
  };
  // Whole seconds are floored. -1000000 microseconds is exactly -1 s, 23:59:59, while one
  // microsecond earlier floors to -2 s, 23:59:58; -62167219199000001 floors to -62167219200 s, the
  // first second of year 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.microseconds);
    EXPECT_EQ(Show(TimeObject(Instant(c.microseconds), TimeZone(c.zone))), c.shown);
  }
  EXPECT_EQ(MakeString(TimeToText(Instant(-1), TimeZone())), "Wed, 31 Dec 1969 23:59:59 +0000");
  // The ends of the instant's range take no undefined step.
  EXPECT_EQ(Show(TimeObject(Instant(INT64_MIN), TimeZone())),
            Show(TimeObject() + (INT64_MIN / 1000000 - 1)));
  EXPECT_EQ(Show(TimeObject(Instant(INT64_MAX), TimeZone())),
            Show(TimeObject() + INT64_MAX / 1000000));
}

TEST(ZonedTimeOfDayTest, ConvertsAndComparesAcrossZones) {
  // 13:30 five hours west is 18:30 GMT.
  ZonedTimeOfDay t({13, 30, 0}, TimeZone(-18000));
  const ZonedTimeOfDay gmt({18, 30, 0}, TimeZone());
  EXPECT_EQ(t, gmt);
  EXPECT_EQ(gmt, t);
  EXPECT_NE(t, ZonedTimeOfDay({18, 30, 0}, TimeZone(-18000)));
  // Ten hours east gives 04:30, and the day carried over is dropped.
  t.SetTimeZone(TimeZone(36000));
  EXPECT_EQ(t.time, TimeOfDay(4, 30, 0));  // the next day, which is not kept
  // Moving between the extreme offsets makes shifts near 2^32 s, but each is exact modulo a day,
  // so going back to ten hours east shows 04:30 again.
  t.SetTimeZone(TimeZone(INT32_MIN));
  t.SetTimeZone(TimeZone(INT32_MAX));
  t.SetTimeZone(TimeZone(36000));
  EXPECT_EQ(t.time, TimeOfDay(4, 30, 0));
}

TEST(LocalTimeTest, FollowsTheZoneSetNow) {
  {
    // A POSIX zone rule gives the offset west of GMT, so -5:30 is 19800 s east and 3 below is
    // 10800 s west.
    ScopedTimeZone zone("<+0530>-5:30");
    EXPECT_EQ(TimeZone::Local().SecondsEast(), 19800);
    EXPECT_EQ(NowLocalTime().zone.SecondsEast(), 19800);
  }
  {
    ScopedTimeZone zone("<-03>3");
    EXPECT_EQ(TimeZone::Local(), TimeZone(-10800));
    EXPECT_EQ(TimeZone::Local().Offset().Microseconds(), -10800000000LL);
    const TimeObject local = NowLocalTime();
    const TimeObject gmt = NowGMT();
    EXPECT_EQ(gmt.zone, TimeZone());
    // gmt is read after local, so the difference is how far the clock moved between the calls.
    EXPECT_LE(gmt - local, 2);  // the same moment, give or take the clock's tick
    EXPECT_GE(gmt - local, 0);
    // Midnight may pass between the calls, so today may be the day after local's date.
    const DateRecord today = Today(TimeZone(-10800));
    EXPECT_TRUE(today == local.date || today == local.date + 1);
  }
}

}  // namespace
