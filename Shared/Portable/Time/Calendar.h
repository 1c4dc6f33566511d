// The proleptic Gregorian calendar: months, weekdays and dates, with day
// arithmetic over an absolute day count.
//
// Absolute day 0 is 0000-01-01 (year 0 exists and is a leap year); each later
// day counts one up, so 1970-01-01 is day 719528, a Thursday. Day numbers are
// unsigned 32-bit and every one of them names a date (the last in the year
// 11,759,221); moving by days wraps around that count rather than failing.
#ifndef KVE_TIME_CALENDAR_H
#define KVE_TIME_CALENDAR_H

#include <cstdint>

#include "Text/ConstData.h"
#include "Time/TimeErrors.h"

enum Month : int32_t {
  January = 1,
  February,
  March,
  April,
  May,
  June,
  July,
  August,
  September,
  October,
  November,
  December,
};

enum DayOfWeek : int32_t {
  Sunday = 0,
  Monday,
  Tuesday,
  Wednesday,
  Thursday,
  Friday,
  Saturday,
};

// Each throws InvalidMonth for a month outside January..December.
unsigned DaysIn(Month month, bool leap);
// Days of the year before the month's first day.
unsigned DaysBefore(Month month, bool leap);
// The texts are static: "Jan", "January", "01".
ConstData MonthToText(Month month);
ConstData FullNameOfMonth(Month month);
ConstData MonthToTwoDigits(Month month);

// The month holding a 0-based day of the year; days past the year's end give
// December.
Month MonthOf(unsigned short dayOfYear, bool leap);

// Each throws InvalidDay for a weekday outside Sunday..Saturday.
ConstData DayOfWeekToText(DayOfWeek day);      // "Sun"
ConstData FullNameOfDayOfWeek(DayOfWeek day);  // "Sunday"
// The weekday whose abbreviation the text is, exactly and case-sensitively;
// any other text gives Sunday.
DayOfWeek TextToDayOfWeek(ConstData text);

// A date, which may be invalid (Valid tells). Arithmetic runs on the stored
// numbers unchecked, except that every step through the month's place in the
// year throws InvalidMonth for a month outside the twelve.
struct DateRecord {
  constexpr DateRecord() = default;
  constexpr DateRecord(uint8_t d, Month m, uint32_t y) : day(d), month(m), year(y) {}

  static constexpr bool IsLeapYear(uint32_t y) {
    return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
  }
  static constexpr unsigned DaysIn(uint32_t y) { return IsLeapYear(y) ? 366 : 365; }
  // Days in all years before y: 0 for year 0; the final 1 is year 0's leap day.
  static constexpr uint32_t DaysBefore(uint32_t y) {
    if (y == 0) return 0;
    const uint32_t p = y - 1;
    return 365 * y + p / 4 - p / 100 + p / 400 + 1;
  }
  // The year holding an absolute day:
  // DaysBefore(YearOf(d)) <= d < DaysBefore(YearOf(d) + 1).
  static constexpr uint32_t YearOf(uint32_t d) {
    // 64 bits in between: near the top of the day count n would pass 2^32.
    uint64_t n = d > 0 ? d - 1 : 0;  // day 365 of year 0 lines up with day 364 of year 1
    n -= n / 146097;                 // drop the leap day that ends each 400-year cycle
    n += n / 36524;                  // put back the skipped leap day of each century
    return static_cast<uint32_t>((n - n / 1461) / 365);  // drop each fourth year's leap day
  }

  bool Valid() const;
  // 0-based day within the year.
  unsigned short DayOfYear() const;
  // Keeps the year.
  void SetDayOfYear(unsigned short dayOfYear);
  uint32_t AbsoluteDay() const;
  void SetAbsoluteDay(uint32_t absoluteDay);
  ::DayOfWeek DayOfWeek() const;

  // Moves by n days; a negative count moves back.
  DateRecord& operator+=(int n) { return *this += static_cast<unsigned>(n); }
  DateRecord& operator+=(unsigned n) {
    SetAbsoluteDay(AbsoluteDay() + n);
    return *this;
  }
  DateRecord& operator-=(int n) { return *this -= static_cast<unsigned>(n); }
  DateRecord& operator-=(unsigned n) {
    SetAbsoluteDay(AbsoluteDay() - n);
    return *this;
  }

  uint8_t day = 0;  // 1-based
  Month month = static_cast<Month>(0);
  uint32_t year = 0;  // the full year number
};

inline DateRecord operator+(DateRecord d, int n) { return d += n; }
inline DateRecord operator+(DateRecord d, unsigned n) { return d += n; }
inline DateRecord operator+(int n, DateRecord d) { return d += n; }
inline DateRecord operator+(unsigned n, DateRecord d) { return d += n; }
inline DateRecord operator-(DateRecord d, int n) { return d -= n; }
inline DateRecord operator-(DateRecord d, unsigned n) { return d -= n; }
// Days from b to a.
inline int32_t operator-(const DateRecord& a, const DateRecord& b) {
  return static_cast<int32_t>(a.AbsoluteDay() - b.AbsoluteDay());
}

inline bool operator==(const DateRecord& a, const DateRecord& b) {
  return a.day == b.day && a.month == b.month && a.year == b.year;
}
inline bool operator!=(const DateRecord& a, const DateRecord& b) { return !(a == b); }
inline bool operator<(const DateRecord& a, const DateRecord& b) {
  if (a.year != b.year) return a.year < b.year;
  if (a.month != b.month) return a.month < b.month;
  return a.day < b.day;
}

#endif
