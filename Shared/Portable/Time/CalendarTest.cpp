/*
 * Checks the calendar against the C library's timegm and gmtime: every day of years 0 to 9999,
 * both ends of the 32-bit day count and random points between them. Further tests cover YearOf's
 * bracketing, the weekdays of the last day numbers, fixed year and day values, date validity, day
 * arithmetic including wraparound, the month tables with their bounds and throws, and the weekday
 * names and their parsing.
 */
#include "Time/Calendar.h"

#include <gtest/gtest.h>

#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

// The C library's count of days since 1970 for a date, as the independent
// reference for the absolute day numbers.
long long ReferenceDaysSince1970(unsigned day, int month, unsigned year, int* weekday) {
  // Zero-initialising the struct leaves hour, minute and second at 0, so the result is midnight
  // and divides evenly by 86400.
  tm t{};
  t.tm_year = static_cast<int>(year) - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = static_cast<int>(day);
  // timegm reads the fields as UTC and fills in tm_wday, which is then passed back as the
  // reference weekday.
  const long long seconds = timegm(&t);
  *weekday = t.tm_wday;
  return seconds / 86400;
}

// DaysBefore(1970) works out as 1970 × 365 + 492 - 19 + 4 + 1 = 719528.
constexpr uint32_t k1970 = 719528;

TEST(CalendarTest, EveryDayOfTenThousandYearsRoundTripsAndAgreesWithTheCLibrary) {
  // Running up to DaysBefore(10000) means the loop covers every day of years 0 through 9999.
  const uint32_t last = DateRecord::DaysBefore(10000);
  // The continuity check skips d == 0, so this value only has to exist.
  DateRecord previous(31, December, 0);  // stands for the day before day 0
  for (uint32_t d = 0; d < last; ++d) {
    DateRecord date;
    date.SetAbsoluteDay(d);
    // Either the day steps by one within the same month and year, or the next condition must hold.
    const bool nextDay =
        date.day == previous.day + 1 && date.month == previous.month && date.year == previous.year;
    // Otherwise the date must be the 1st following the previous month's last day, with December
    // rolling into January of the next year.
    const bool nextMonth =
        date.day == 1 &&
        previous.day == DaysIn(previous.month, DateRecord::IsLeapYear(previous.year)) &&
        ((date.month == previous.month + 1 && date.year == previous.year) ||
         (date.month == January && previous.month == December && date.year == previous.year + 1));
    if (!date.Valid() || date.AbsoluteDay() != d || !(nextDay || nextMonth || d == 0)) {
      FAIL() << "day " << d << " gives " << int{date.day} << "/" << date.month << "/" << date.year;
    }
    int weekday = 0;
    const long long reference = ReferenceDaysSince1970(date.day, date.month, date.year, &weekday);
    // Comparing with d - k1970 as a signed number lets dates before 1970 give negative references.
    if (reference != static_cast<long long>(d) - k1970 || weekday != date.DayOfWeek()) {
      FAIL() << "day " << d << ": C library says " << reference << " weekday " << weekday;
    }
    previous = date;
  }
  // When the loop ends, previous holds the last date visited, which must be the final day of year
  // 9999.
  EXPECT_EQ(previous, DateRecord(31, December, 9999));
}

TEST(CalendarTest, YearOfBracketsEveryDayUpToTheTopOfTheDayCount) {
  auto check = [](uint32_t d) {
    const uint32_t y = DateRecord::YearOf(d);
    return DateRecord::DaysBefore(y) <= d && d - DateRecord::DaysBefore(y) < DateRecord::DaysIn(y);
  };
  // Four million days is roughly 10,950 years.
  for (uint32_t d = 0; d < 4000000; ++d) {
    if (!check(d)) FAIL() << d;
  }
  // The last 400-year cycles before the 32-bit day count runs out, where
  // moving by days wraps around.
  for (uint32_t d = 0xFFFFFFFFu - 4 * 146097u; d != 0; ++d) {
    DateRecord date;
    date.SetAbsoluteDay(d);
    if (!check(d) || !date.Valid() || date.AbsoluteDay() != d) FAIL() << d;
  }
  DateRecord last;
  last.SetAbsoluteDay(0xFFFFFFFFu);
  // Adding 1 wraps the unsigned day count to 0, which is 1 January of year 0; subtracting 1 from
  // there wraps back.
  EXPECT_EQ(last + 1, DateRecord(1, January, 0));
  EXPECT_EQ(DateRecord(1, January, 0) - 1, last);
}

// The C library's date and weekday for an absolute day number: gmtime of its
// midnight, which a 64-bit time reaches for every 32-bit day number.
std::string ReferenceDate(uint32_t d) {
  // Subtracting k1970 after widening keeps days before 1970 negative. The largest product, about
  // 3.7e14, fits easily in 64 bits.
  const time_t midnight = (static_cast<time_t>(d) - k1970) * 86400;
  tm t{};
  // This text can never match OurDate, so a failure shows up as a mismatch.
  if (gmtime_r(&midnight, &t) == nullptr) return "gmtime failed";
  // Month and day are unpadded so that the string matches OurDate's std::to_string formatting.
  return std::to_string(static_cast<long long>(t.tm_year) + 1900) + "-" +
         std::to_string(t.tm_mon + 1) + "-" + std::to_string(t.tm_mday) + " " +
         std::to_string(t.tm_wday);
}

std::string OurDate(uint32_t d) {
  DateRecord date;
  date.SetAbsoluteDay(d);
  return std::to_string(date.year) + "-" + std::to_string(date.month) + "-" +
         std::to_string(date.day) + " " + std::to_string(date.DayOfWeek());
}

// Consecutive day numbers must step the weekday by one: 4294967294 is a Monday and 4294967295 a
// Tuesday.
TEST(CalendarTest, TheLastDayNumbersFallOnTheirWeekdays) {
  struct Case {
    uint32_t day;
    DateRecord date;
    DayOfWeek weekday;
  } cases[] = {
      {4294967295u, {19, January, 11759221}, Tuesday},
      {4294967294u, {18, January, 11759221}, Monday},
      {4294967290u, {14, January, 11759221}, Thursday},
      {4294967289u, {13, January, 11759221}, Wednesday},
      {0, {1, January, 0}, Saturday},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    DateRecord date;
    date.SetAbsoluteDay(c.day);
    EXPECT_EQ(date, c.date);
    EXPECT_EQ(date.DayOfWeek(), c.weekday);
    // Checks the reverse path, where the weekday comes from the expected date through AbsoluteDay.
    EXPECT_EQ(c.date.DayOfWeek(), c.weekday);
  }
}

// Date and weekday against the C library over the whole 32-bit day count:
// both ends and random points between them (seeded, so a failure repeats).
TEST(CalendarTest, EveryPartOfTheDayCountAgreesWithTheCLibrary) {
  constexpr uint32_t kEachEnd = 20000;
  std::vector<uint32_t> days;
  for (uint32_t i = 0; i < kEachEnd; ++i) {
    days.push_back(i);
    days.push_back(0xFFFFFFFFu - i);
  }
  // A fixed seed keeps the sample the same on every run.
  std::mt19937 random(19);
  std::uniform_int_distribution<uint32_t> anyDay(0, 0xFFFFFFFFu);
  for (int i = 0; i < 100000; ++i) days.push_back(anyDay(random));
  for (const uint32_t d : days) {
    const std::string ours = OurDate(d);
    const std::string reference = ReferenceDate(d);
    if (ours != reference) FAIL() << "day " << d << ": " << ours << ", C library " << reference;
  }
}

TEST(CalendarTest, YearsAndDayNumbers) {
  EXPECT_EQ(DateRecord::DaysBefore(0), 0u);
  // Year 0 is a leap year, so year 1 starts at day 366.
  EXPECT_EQ(DateRecord::DaysBefore(1), 366u);
  EXPECT_EQ(DateRecord::DaysBefore(1970), k1970);
  // Day 365 is 31 December of year 0, the leap day's extra slot.
  EXPECT_EQ(DateRecord::YearOf(365), 0u);
  EXPECT_EQ(DateRecord::YearOf(366), 1u);
  EXPECT_EQ(DateRecord::YearOf(k1970), 1970u);
  EXPECT_EQ(DateRecord::YearOf(k1970 - 1), 1969u);
  EXPECT_EQ(DateRecord(1, January, 1970).AbsoluteDay(), k1970);
  EXPECT_EQ(DateRecord(1, January, 1970).DayOfWeek(), Thursday);
  EXPECT_EQ(DateRecord(1, January, 0).DayOfWeek(), Saturday);
  for (uint32_t y : {0u, 4u, 400u, 1600u, 2000u, 2024u})
    EXPECT_TRUE(DateRecord::IsLeapYear(y)) << y;
  for (uint32_t y : {1u, 100u, 1900u, 2100u, 2023u}) EXPECT_FALSE(DateRecord::IsLeapYear(y)) << y;
}

TEST(CalendarTest, ValidityOfDates) {
  struct Case {
    DateRecord date;
    bool valid;
  } cases[] = {
      {{29, February, 2000}, true},
      {{29, February, 1900}, false},
      {{29, February, 0}, true},
      {{28, February, 1900}, true},
      {{31, April, 2000}, false},
      {{30, April, 2000}, true},
      {{31, December, 1}, true},
      {{32, January, 1}, false},
      {{0, January, 2000}, false},
      {{1, static_cast<Month>(0), 2000}, false},
      {{1, static_cast<Month>(13), 2000}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.date.day) + "/" + std::to_string(c.date.month) + "/" +
                 std::to_string(c.date.year));
    EXPECT_EQ(c.date.Valid(), c.valid);
  }
}

TEST(CalendarTest, DayArithmetic) {
  EXPECT_EQ(DateRecord(31, December, 1999) + 1, DateRecord(1, January, 2000));
  EXPECT_EQ(DateRecord(1, March, 2000) - 1, DateRecord(29, February, 2000));
  EXPECT_EQ(DateRecord(1, March, 1900) - 1u, DateRecord(28, February, 1900));
  // The int -366 becomes unsigned, and the addition wraps around to move back 366 days; that span
  // crosses 29 February 2000, so the result is 1 March 1999.
  EXPECT_EQ(DateRecord(1, March, 2000) + -366, DateRecord(1, March, 1999));
  EXPECT_EQ(366u + DateRecord(1, March, 1999), DateRecord(1, March, 2000));
  DateRecord date(15, June, 2010);
  // Subtracting -20 moves forward: 15 June plus 15 days is 30 June, and 5 more days reach 5 July.
  date -= -20;
  EXPECT_EQ(date, DateRecord(5, July, 2010));
  date += 365u;
  EXPECT_EQ(date, DateRecord(5, July, 2011));
  // Thirty years of 365 days plus the 7 leap days from 1972 to 1996 give 10950 + 7 = 10957.
  EXPECT_EQ(DateRecord(1, January, 2000) - DateRecord(1, January, 1970), 10957);
  EXPECT_EQ(DateRecord(1, January, 1970) - DateRecord(1, January, 2000), -10957);
  EXPECT_LT(DateRecord(31, December, 1999), DateRecord(1, January, 2000));
  EXPECT_LT(DateRecord(1, January, 2000), DateRecord(1, February, 2000));
  EXPECT_LT(DateRecord(1, February, 2000), DateRecord(2, February, 2000));
  EXPECT_FALSE(DateRecord(2, February, 2000) < DateRecord(2, February, 2000));

  DateRecord leap(1, January, 2000);
  // In the leap year 2000, day 365 is the last day of the year.
  leap.SetDayOfYear(365);
  EXPECT_EQ(leap, DateRecord(31, December, 2000));
  EXPECT_EQ(leap.DayOfYear(), 365u);
  EXPECT_EQ(DateRecord(1, March, 2001).DayOfYear(), 59u);
}

TEST(CalendarTest, MonthTablesAndTheirLimits) {
  const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  unsigned before = 0;
  for (int m = January; m <= December; ++m) {
    const Month month = static_cast<Month>(m);
    SCOPED_TRACE(m);
    EXPECT_EQ(DaysIn(month, false), days[m - 1]);
    EXPECT_EQ(DaysIn(month, true), days[m - 1] + (month == February));
    EXPECT_EQ(DaysBefore(month, false), before);
    EXPECT_EQ(DaysBefore(month, true), before + (month > February));
    // Each month's first day of the year must map back to that month.
    EXPECT_EQ(MonthOf(static_cast<unsigned short>(before), false), month);
    EXPECT_EQ(MonthToText(month).Length(), 3u);
    EXPECT_EQ(FullNameOfMonth(month).Prefix(3), MonthToText(month));
    EXPECT_EQ(MakeString(MonthToTwoDigits(month)), (m < 10 ? "0" : "") + std::to_string(m));
    before += days[m - 1];
  }
  EXPECT_EQ(MakeString(MonthToText(May)), "May");
  EXPECT_EQ(MakeString(FullNameOfMonth(September)), "September");
  // Day 58 is 28 February and day 59 is 29 February in a leap year, while day 59 of a common year
  // is 1 March.
  EXPECT_EQ(MonthOf(58, true), February);
  EXPECT_EQ(MonthOf(59, true), February);
  EXPECT_EQ(MonthOf(59, false), March);
  EXPECT_EQ(MonthOf(60, true), March);
  EXPECT_EQ(MonthOf(365, true), December);
  // Days past the year's end, up to the largest unsigned short, still give December.
  EXPECT_EQ(MonthOf(65535, false), December);

  for (int m : {0, 13, -1}) {
    const Month month = static_cast<Month>(m);
    SCOPED_TRACE(m);
    EXPECT_THROW(DaysIn(month, false), InvalidMonth);
    EXPECT_THROW(DaysBefore(month, true), InvalidMonth);
    EXPECT_THROW(MonthToText(month), InvalidMonth);
    EXPECT_THROW(FullNameOfMonth(month), InvalidMonth);
    EXPECT_THROW(MonthToTwoDigits(month), InvalidMonth);
    // AbsoluteDay reaches the month check through DaysBefore.
    EXPECT_THROW(DateRecord(1, month, 2000).AbsoluteDay(), InvalidMonth);
  }
}

TEST(CalendarTest, WeekdayNames) {
  const char* names[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                         "Thursday", "Friday", "Saturday"};
  for (int d = Sunday; d <= Saturday; ++d) {
    const DayOfWeek day = static_cast<DayOfWeek>(d);
    EXPECT_EQ(MakeString(FullNameOfDayOfWeek(day)), names[d]);
    EXPECT_EQ(MakeString(DayOfWeekToText(day)), std::string(names[d], 3));
    EXPECT_EQ(TextToDayOfWeek(DayOfWeekToText(day)), day);
  }
  // Matching is exact and case-sensitive, so lowercase, uppercase, full names, prefixes and empty
  // text all fall back to Sunday.
  for (const char* other : {"sun", "Sunday", "", "Mo", "MON", "Satu"}) {
    EXPECT_EQ(TextToDayOfWeek(ConstData(other)), Sunday) << other;
  }
  for (int d : {7, -1}) {
    EXPECT_THROW(DayOfWeekToText(static_cast<DayOfWeek>(d)), InvalidDay);
    EXPECT_THROW(FullNameOfDayOfWeek(static_cast<DayOfWeek>(d)), InvalidDay);
  }
}

}  // namespace
