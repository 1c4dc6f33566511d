// The fixed text forms of the calendar and clock records:
//
//   DateToText               Thu, 01 Jan 1970                   16 bytes
//   DateToISO8601Text        1970-01-01                         10
//   TimeOfDayToText          09:05:00                            8
//   TimeZoneToText           +0100, -0530                        5
//   TimeToText               Thu, 01 Jan 1970 00:00:00 +0000    31
//   TimeToISO8601Text        1970-01-01T00:00:00+0000           25
//   TimeToExcelText          1970-01-01 00:00:00                19
//   ZonedTimeOfDayToText     13:30:00 -0500                     14
//
// Each renders into a fixed area and returns what was written, without the
// heap. Numbers are zero-padded to their width and never shortened on their
// own account; a number or name that does not fit the rest of the area is
// cut, and a separator byte that does not fit throws DataOverflow (only
// years of many more than four digits get that far). A month outside the
// twelve throws InvalidMonth from every form that names or numbers it, the
// weekday included. The operator<< forms write the same text into the
// caller's buffer under the same rules.
#ifndef KVE_TIME_TIME_TEXT_H
#define KVE_TIME_TIME_TEXT_H

#include "Text/ConstData.h"
#include "Text/ConstDataOfCapacity.h"
#include "Time/Calendar.h"
#include "Time/Instant.h"
#include "Time/TimeObject.h"
#include "Time/TimeOfDay.h"
#include "Time/TimeZone.h"

// The abbreviations.
Buffer& operator<<(Buffer& out, Month month);
Buffer& operator<<(Buffer& out, DayOfWeek day);

Buffer& operator<<(Buffer& out, const DateRecord& date);
Buffer& operator<<(Buffer& out, const TimeOfDay& time);
// Leftover seconds of the offset are dropped.
Buffer& operator<<(Buffer& out, TimeZone zone);
Buffer& operator<<(Buffer& out, const TimeObject& time);
Buffer& operator<<(Buffer& out, const ZonedTimeOfDay& time);

ConstDataOfCapacity<16> DateToText(const DateRecord& date);
ConstDataOfCapacity<10> DateToISO8601Text(const DateRecord& date);
ConstDataOfCapacity<8> TimeOfDayToText(const TimeOfDay& time);
ConstDataOfCapacity<5> TimeZoneToText(TimeZone zone);
ConstDataOfCapacity<31> TimeToText(const TimeObject& time);
ConstDataOfCapacity<31> TimeToText(Instant instant, TimeZone zone);
ConstDataOfCapacity<25> TimeToISO8601Text(const TimeObject& time);
ConstDataOfCapacity<19> TimeToExcelText(const TimeObject& time);
ConstDataOfCapacity<14> ZonedTimeOfDayToText(const ZonedTimeOfDay& time);

#endif
