/*
 * Tests that turn dates, times of day, zones and whole times into text, checking each layout
 * against fixed strings. They also cover how zone offsets become signed hours and minutes, with
 * any leftover seconds dropped. Numbers too long for their place are cut, while a separator that
 * finds no room throws DataOverflow. A month or weekday out of range throws rather than printing.
 */
#include "Time/TimeText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const TimeObject kEpoch;
// -19800 seconds is five and a half hours west, so the zoned layouts end in "-0530" and the Excel
// layout shows no zone.
const TimeObject kSample({5, March, 2009}, {14, 7, 9}, TimeZone(-19800));

TEST(TimeTextTest, EveryFormLaysOutItsParts) {
  EXPECT_EQ(MakeString(DateToText(kEpoch.date)), "Thu, 01 Jan 1970");
  EXPECT_EQ(MakeString(DateToISO8601Text(kEpoch.date)), "1970-01-01");
  EXPECT_EQ(MakeString(TimeOfDayToText(TimeOfDay(9, 5, 0))), "09:05:00");
  EXPECT_EQ(MakeString(TimeToText(kEpoch)), "Thu, 01 Jan 1970 00:00:00 +0000");
  EXPECT_EQ(MakeString(TimeToISO8601Text(kEpoch)), "1970-01-01T00:00:00+0000");
  EXPECT_EQ(MakeString(TimeToExcelText(kEpoch)), "1970-01-01 00:00:00");
  EXPECT_EQ(MakeString(TimeToText(kSample)), "Thu, 05 Mar 2009 14:07:09 -0530");
  EXPECT_EQ(MakeString(TimeToISO8601Text(kSample)), "2009-03-05T14:07:09-0530");
  EXPECT_EQ(MakeString(TimeToExcelText(kSample)), "2009-03-05 14:07:09");
  EXPECT_EQ(MakeString(ZonedTimeOfDayToText(ZonedTimeOfDay({13, 30, 0}, TimeZone(-18000)))),
            "13:30:00 -0500");
  // Shown in a zone 18000 seconds west, the instant 0 falls at 19:00 on the evening before the
  // epoch.
  EXPECT_EQ(MakeString(TimeToText(Instant(0), TimeZone(-18000))),
            "Wed, 31 Dec 1969 19:00:00 -0500");
  // A short year is padded with zeros to four digits.
  EXPECT_EQ(MakeString(DateToText({1, January, 7})), "Mon, 01 Jan 0007");
  EXPECT_STREQ(TimeToText(kEpoch).CString(), "Thu, 01 Jan 1970 00:00:00 +0000");
}

TEST(TimeTextTest, ZonesShowHoursAndWholeMinutes) {
  struct Case {
    int32_t seconds;
    const char* text;
  } cases[] = {
      {0, "+0000"},      {3600, "+0100"},      {19800, "+0530"}, {-19800, "-0530"},
      {-90, "-0001"},    {59, "+0000"},        {-59, "-0000"},   {50400, "+1400"},
      {-43200, "-1200"}, {INT32_MIN, "-5965"},  // hours 596523 do not fit and are cut
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(MakeString(TimeZoneToText(TimeZone(c.seconds))), c.text);
  }
}

TEST(TimeTextTest, LongNumbersAreCutAndASeparatorThatDoesNotFitThrows) {
  // The plain layout keeps only four year digits; the ISO layout keeps all five and loses the
  // day's last digit instead.
  EXPECT_EQ(MakeString(DateToText({1, January, 12345})), "Mon, 01 Jan 1234");
  EXPECT_EQ(MakeString(DateToISO8601Text({1, January, 12345})), "12345-01-0");
  EXPECT_EQ(MakeString(TimeToText(TimeObject({1, January, 12345}, {}, TimeZone()))),
            "Mon, 01 Jan 12345 00:00:00 +000");
  EXPECT_EQ(MakeString(TimeOfDayToText(TimeOfDay(255, 0, 0))), "255:00:0");
  // Ten digits of year push the space before the zone out of the area.
  EXPECT_THROW(TimeToText(TimeObject({1, January, 4000000000u}, {}, TimeZone())), DataOverflow);
  EXPECT_THROW(TimeToISO8601Text(TimeObject({1, January, 4000000000u}, {}, TimeZone())),
               DataOverflow);
  EXPECT_THROW(DateToISO8601Text({1, January, 1234567890}), DataOverflow);

  unsigned char area[6];
  Buffer out(area, area + sizeof area);
  out << January << Saturday;
  EXPECT_EQ(MakeString(ConstData(area, out.Cursor())), "JanSat");
  Buffer small(area, area + 4);
  small << September << Monday;  // the second name is cut to one letter
  EXPECT_EQ(MakeString(ConstData(area, small.Cursor())), "SepM");
  Buffer tiny(area, area + 3);
  // Three bytes cannot hold the whole time of day, and a separator without room throws rather than
  // being cut.
  EXPECT_THROW(tiny << TimeOfDay(1, 2, 3), DataOverflow);
}

TEST(TimeTextTest, AnInvalidMonthFailsEveryFormThatShowsIt) {
  // 13 lies past December, so every layout that writes the month name or number fails.
  const DateRecord bad(1, static_cast<Month>(13), 2000);
  const TimeObject badTime(bad, {}, TimeZone());
  EXPECT_THROW(DateToText(bad), InvalidMonth);
  EXPECT_THROW(DateToISO8601Text(bad), InvalidMonth);
  EXPECT_THROW(TimeToText(badTime), InvalidMonth);
  EXPECT_THROW(TimeToISO8601Text(badTime), InvalidMonth);
  EXPECT_THROW(TimeToExcelText(badTime), InvalidMonth);
  unsigned char area[8];
  Buffer out(area, area + sizeof area);
  EXPECT_THROW(out << static_cast<Month>(0), InvalidMonth);
  // 7 lies past the last weekday value.
  EXPECT_THROW(out << static_cast<DayOfWeek>(7), InvalidDay);
  // A day that does not exist is still shown as it is.
  EXPECT_EQ(MakeString(DateToISO8601Text({31, February, 2001})), "2001-02-31");
}

}  // namespace
