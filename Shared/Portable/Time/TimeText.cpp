/*
 * Writes calendar and clock records as fixed-layout text. The operator<< forms write piece by
 * piece into a caller's Buffer, and each ToText function wraps one of them in Render, which writes
 * into a local area of N bytes and returns just the bytes written. Each capacity is the sum of its
 * pieces; for example, the date's 16 is "Thu, " (5), the day (2), a space, the month (3), a space
 * and the year (4). Names and numbers go through PutCut, so one that does not fit is shortened
 * rather than overrunning the area.
 */
#include "Time/TimeText.h"

#include <cstdint>

#include "Text/Numeral.h"

namespace {

// As much of text as fits.
void PutCut(Buffer& out, ConstData text) {
  ConstBuffer in(text);
  out << in;
}

// Zero-padded to width (at most 4), longer when the value needs it, then cut
// to what fits.
void PutNumber(Buffer& out, uint32_t value, unsigned width) {
  // For example, year 999 at width 4 gives "0999".
  PutCut(out, MakeAsciiDecimalNumeral(value, width));
}

void PutISO8601Date(Buffer& out, const DateRecord& date) {
  PutNumber(out, date.year, 4);
  out.Put('-');
  PutCut(out, MonthToTwoDigits(date.month));
  out.Put('-');
  PutNumber(out, date.day, 2);
}

template <uint32_t N, typename Value, typename Writer>
ConstDataOfCapacity<N> Render(const Value& value, Writer write) {
  unsigned char area[N];
  Buffer out(area, area + N);
  write(out, value);
  // out.Cursor() marks how far the writer got, so the result spans only the bytes it wrote.
  return ConstDataOfCapacity<N>(ConstData(area, out.Cursor()));
}

// The operator<< form as a plain function, for Render.
template <typename Value>
void Write(Buffer& out, const Value& value) {
  out << value;
}

}  // namespace

Buffer& operator<<(Buffer& out, Month month) {
  PutCut(out, MonthToText(month));
  return out;
}

Buffer& operator<<(Buffer& out, DayOfWeek day) {
  PutCut(out, DayOfWeekToText(day));
  return out;
}

Buffer& operator<<(Buffer& out, const DateRecord& date) {
  // The day name is computed from the date, not stored with it.
  out << date.DayOfWeek();
  out.Put(',');
  out.Put(' ');
  PutNumber(out, date.day, 2);
  out.Put(' ');
  out << date.month;
  out.Put(' ');
  PutNumber(out, date.year, 4);
  return out;
}

Buffer& operator<<(Buffer& out, const TimeOfDay& time) {
  PutNumber(out, time.hour, 2);
  out.Put(':');
  PutNumber(out, time.minute, 2);
  out.Put(':');
  PutNumber(out, time.second, 2);
  return out;
}

Buffer& operator<<(Buffer& out, TimeZone zone) {
  const int32_t east = zone.SecondsEast();
  // A zero offset is written with a plus sign, so it prints as "+0000".
  out.Put(east < 0 ? '-' : '+');
  // The magnitude in 32 unsigned bits holds even the most negative offset.
  const uint32_t magnitude =
      east < 0 ? 0u - static_cast<uint32_t>(east) : static_cast<uint32_t>(east);
  // For example, -19800 has a magnitude of 19800: 19800 / 3600 gives 5 hours and 19800 / 60 % 60
  // gives 30 minutes, which prints as "-0530".
  PutNumber(out, magnitude / 3600, 2);
  PutNumber(out, magnitude / 60 % 60, 2);
  return out;
}

Buffer& operator<<(Buffer& out, const TimeObject& time) {
  out << time.date;
  out.Put(' ');
  out << time.time;
  out.Put(' ');
  // 16 + 1 + 8 + 1 + 5 gives the 31 bytes of TimeToText.
  return out << time.zone;
}

Buffer& operator<<(Buffer& out, const ZonedTimeOfDay& time) {
  out << time.time;
  out.Put(' ');
  return out << time.zone;
}

ConstDataOfCapacity<16> DateToText(const DateRecord& date) {
  return Render<16>(date, Write<DateRecord>);
}

ConstDataOfCapacity<10> DateToISO8601Text(const DateRecord& date) {
  return Render<10>(date, PutISO8601Date);
}

ConstDataOfCapacity<8> TimeOfDayToText(const TimeOfDay& time) {
  return Render<8>(time, Write<TimeOfDay>);
}

ConstDataOfCapacity<5> TimeZoneToText(TimeZone zone) { return Render<5>(zone, Write<TimeZone>); }

ConstDataOfCapacity<31> TimeToText(const TimeObject& time) {
  return Render<31>(time, Write<TimeObject>);
}

ConstDataOfCapacity<31> TimeToText(Instant instant, TimeZone zone) {
  return TimeToText(TimeObject(instant, zone));
}

ConstDataOfCapacity<25> TimeToISO8601Text(const TimeObject& time) {
  // Unlike TimeToText, no space separates the time from the zone.
  return Render<25>(time, [](Buffer& out, const TimeObject& t) {
    PutISO8601Date(out, t.date);
    out.Put('T');
    out << t.time << t.zone;
  });
}

ConstDataOfCapacity<19> TimeToExcelText(const TimeObject& time) {
  return Render<19>(time, [](Buffer& out, const TimeObject& t) {
    PutISO8601Date(out, t.date);
    out.Put(' ');
    out << t.time;
  });
}

// 8 + 1 + 5 gives the 14 bytes.
ConstDataOfCapacity<14> ZonedTimeOfDayToText(const ZonedTimeOfDay& time) {
  return Render<14>(time, Write<ZonedTimeOfDay>);
}
