/*
 * Converts between a date's day, month and year, its 0-based day of the year and its absolute day
 * count, and maps months and weekdays to fixed texts. MonthIndex and DayIndex guard every table
 * lookup, so an out-of-range month or weekday throws instead of reading past a table. DateRecord's
 * methods chain together: AbsoluteDay adds the year's starting day to DayOfYear, while
 * SetAbsoluteDay finds the year with YearOf and hands the remainder to SetDayOfYear, which splits
 * it with MonthOf and DaysBefore.
 */
#include "Time/Calendar.h"

namespace {

constexpr unsigned kDaysIn[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// Running sums of kDaysIn for a common year; March, for example, starts after 31 + 28 = 59 days.
constexpr unsigned kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

constexpr const char* kMonthAbbreviations[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kMonthNames[12] = {"January",   "February", "March",    "April",
                                         "May",       "June",     "July",     "August",
                                         "September", "October",  "November", "December"};
constexpr const char* kMonthDigits[12] = {"01", "02", "03", "04", "05", "06",
                                          "07", "08", "09", "10", "11", "12"};
constexpr const char* kDayAbbreviations[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};

// 0..11; InvalidMonth for any other month.
unsigned MonthIndex(Month month) {
  // The enum starts at January = 1, so the check must run before the subtraction turns the month
  // into an index.
  if (month < January || month > December) throw InvalidMonth();
  return static_cast<unsigned>(month - January);
}

// 0..6; InvalidDay for any other weekday.
unsigned DayIndex(DayOfWeek day) {
  if (day < Sunday || day > Saturday) throw InvalidDay();
  return static_cast<unsigned>(day);
}

}  // namespace

unsigned DaysIn(Month month, bool leap) {
  const unsigned i = MonthIndex(month);
  // Only February gains the leap day.
  return kDaysIn[i] + (leap && month == February ? 1 : 0);
}

unsigned DaysBefore(Month month, bool leap) {
  const unsigned i = MonthIndex(month);
  // Every month after February starts one day later in a leap year: March gives 59 + 1 = 60.
  return kDaysBefore[i] + (leap && month > February ? 1 : 0);
}

ConstData MonthToText(Month month) { return ConstData(kMonthAbbreviations[MonthIndex(month)]); }
ConstData FullNameOfMonth(Month month) { return ConstData(kMonthNames[MonthIndex(month)]); }
ConstData MonthToTwoDigits(Month month) { return ConstData(kMonthDigits[MonthIndex(month)]); }

Month MonthOf(unsigned short dayOfYear, bool leap) {
  // From March 1 on, a leap year's days line up with a common year's one
  // day earlier; February 29 (day 59) stays in February.
  const unsigned k = leap && dayOfYear > 58 ? dayOfYear - 1u : dayOfYear;
  // Looks for the first month whose successor starts after k; anything from 334 up falls through
  // to December. For example, k = 59 in a common year fails against kDaysBefore[2] = 59 and stops
  // at kDaysBefore[3] = 90, which gives March.
  for (unsigned i = 0; i < 11; ++i) {
    if (k < kDaysBefore[i + 1]) return static_cast<Month>(January + static_cast<int32_t>(i));
  }
  return December;
}

ConstData DayOfWeekToText(DayOfWeek day) { return ConstData(kDayAbbreviations[DayIndex(day)]); }
ConstData FullNameOfDayOfWeek(DayOfWeek day) { return ConstData(kDayNames[DayIndex(day)]); }

DayOfWeek TextToDayOfWeek(ConstData text) {
  for (unsigned i = 0; i < 7; ++i) {
    // Compares exactly with the three-letter abbreviations only.
    if (text == ConstData(kDayAbbreviations[i])) return static_cast<DayOfWeek>(i);
  }
  // Unmatched text cannot be told apart from "Sun".
  return Sunday;
}

bool DateRecord::Valid() const {
  // The month is tested here so that a bad month returns false rather than throwing from DaysIn.
  if (month < January || month > December || day < 1) return false;
  return day <= ::DaysIn(month, IsLeapYear(year));
}

unsigned short DateRecord::DayOfYear() const {
  // For example, 1 March 2001 gives 1 + 59 - 1 = 59, and 31 December 2000 gives 31 + 335 - 1 =
  // 365.
  return static_cast<unsigned short>(day + ::DaysBefore(month, IsLeapYear(year)) - 1);
}

void DateRecord::SetDayOfYear(unsigned short dayOfYear) {
  const bool leap = IsLeapYear(year);
  month = MonthOf(dayOfYear, leap);
  // For example, day 59 of a leap year is February, so the day is 59 + 1 - 31 = 29.
  day = static_cast<uint8_t>(dayOfYear + 1u - ::DaysBefore(month, leap));
}

// Throws InvalidMonth through DaysBefore when the month is out of range.
uint32_t DateRecord::AbsoluteDay() const { return DaysBefore(year) + DayOfYear(); }

void DateRecord::SetAbsoluteDay(uint32_t absoluteDay) {
  year = YearOf(absoluteDay);
  // YearOf brackets the day, so the remainder is below that year's length.
  SetDayOfYear(static_cast<unsigned short>(absoluteDay - DaysBefore(year)));  // 0..365
}

::DayOfWeek DateRecord::DayOfWeek() const {
  // Day 0, 0000-01-01, was a Saturday. Reducing first keeps the sum clear
  // of the top of the 32-bit day count.
  return static_cast<::DayOfWeek>((AbsoluteDay() % 7 + Saturday) % 7);
}
