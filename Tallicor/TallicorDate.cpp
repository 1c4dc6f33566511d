/*
 * Converts TallicorDate records, which hold month, day, year, hour, minute and second as plain
 * numbers. TallicorDateNow fills one from the UTC clock, and TallicorDateString renders one in the
 * local zone. The parser turns text into a record in the same default zone that TallicorDateString
 * reads records in. Records that are unset or out of range render as an empty string instead of
 * throwing.
 */
#include "TallicorDate.h"

#include <ctime>

#include "Text/ConstData.h"
#include "Text/DebuggableException.h"
#include "Text/Numeral.h"
#include "Time/TimeObject.h"
#include "Time/TimeParser.h"
#include "Time/TimeText.h"

namespace {

TallicorDate FromTimeObject(const TimeObject& t) {
  // The Month value is cast to its number, and nothing here checks the fields.
  return TallicorDate{static_cast<uint32_t>(t.date.month),
                      t.date.day,
                      t.date.year,
                      t.time.hour,
                      t.time.minute,
                      t.time.second};
}

bool CanShow(const TallicorDate& date) {
  // A zero year, month or day marks a record such as TallicorDateZero's as unset. Minute and
  // second allow 60.
  return date.year != 0 && date.month != 0 && date.day != 0 && date.hour <= 23 &&
         date.minute <= 60 && date.second <= 60;
}

// "05 Mar 2009 15:07:09 +0100": the time text without the weekday.
std::string Render(const TimeObject& local) {
  // 64 bytes hold the longest rendering with room to spare.
  unsigned char area[64];
  Buffer out(area, area + sizeof area);
  const auto put = [&out](ConstData text) {
    ConstBuffer in(text);
    out << in;
  };
  put(MakeAsciiDecimalNumeral(local.date.day, 2));
  out.Put(' ');
  out << local.date.month;
  out.Put(' ');
  put(MakeAsciiDecimalNumeral(local.date.year, 4));
  out.Put(' ');
  out << local.time;
  out.Put(' ');
  out << local.zone;
  return MakeString(ConstData(area, out.Cursor()));
}

}  // namespace

TallicorDate TallicorDateZero() { return TallicorDate{0, 0, 0, 0, 0, 0}; }

TallicorDate TallicorDateNow() {
  const time_t now = time(nullptr);
  tm utc{};
  gmtime_r(&now, &utc);
  // tm_mon counts from 0 and tm_year from 1900: tm_mon 2 and tm_year 109 give month 3 of 2009.
  return TallicorDate{static_cast<uint32_t>(utc.tm_mon + 1),     static_cast<uint32_t>(utc.tm_mday),
                      static_cast<uint32_t>(utc.tm_year + 1900), static_cast<uint32_t>(utc.tm_hour),
                      static_cast<uint32_t>(utc.tm_min),         static_cast<uint32_t>(utc.tm_sec)};
}

std::string TallicorDateString(const TallicorDate& date) {
  if (!CanShow(date)) return std::string();
  try {
    // The record is read as UTC; day and time go into 8-bit fields.
    TimeObject t(
        DateRecord(static_cast<uint8_t>(date.day), static_cast<Month>(date.month), date.year),
        TimeOfDay(static_cast<uint8_t>(date.hour), static_cast<uint8_t>(date.minute),
                  static_cast<uint8_t>(date.second)),
        TimeZone());
    // Shifts the UTC time into the local zone before rendering, so the text shows local time with
    // its offset.
    t.SetTimeZone(TimeZone::Local());
    return Render(t);
  } catch (const DebuggableException&) {
    // InvalidMonth for a month past December; DataOverflow cannot happen in
    // 64 bytes, but would mean the same: no text to show.
    return std::string();
  }
}

std::string TallicorDateStringNow() { return TallicorDateString(TallicorDateNow()); }

TallicorDate TallicorDateParser(const char* text) {
  TimeObject t = TextToTime(ConstData(text));
  // Moves the parsed time into the default zone that TallicorDateString reads records in, so a
  // parsed record renders as the same moment.
  t.SetTimeZoneWithinCalendar(TimeZone());
  return FromTimeObject(t);
}
