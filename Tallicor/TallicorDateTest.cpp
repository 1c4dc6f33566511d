/*
 * Checks the date record's text form and its reader. Each case sets a time zone, shows a UTC
 * record as local text, and compares the result. The reader's cases compare parsed fields or the
 * expected exception. A round trip through several zones checks that the text names the same
 * moment the record held. The clock test places TallicorDateNow between two time() readings.
 */
#include "TallicorDate.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "Time/TimeParser.h"
#include "testing/ScopedTimeZone.h"

namespace {

// Writes the fields as year-month-day h:m:s with no padding, so a failing case names its fields
// plainly; for example {3, 5, 2009, 14, 7, 9} gives 2009-3-5 14:7:9.
std::string Fields(const TallicorDate& d) {
  return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day) +
         " " + std::to_string(d.hour) + ":" + std::to_string(d.minute) + ":" +
         std::to_string(d.second);
}

TEST(TallicorDateTest, ShowsTheUTCRecordInTheLocalZone) {
  // Zones are POSIX TZ strings, whose offset sign is the reverse of the one shown: <+01>-1 is an
  // hour east, so 14:07:09 UTC shows as 15:07:09 +0100, and <-0530>5:30 moves 03:00 UTC back to
  // 21:30 the day before.
  struct Case {
    const char* zone;
    TallicorDate date;
    const char* text;
  } cases[] = {
      {"UTC0", {1, 1, 2000, 0, 0, 0}, "01 Jan 2000 00:00:00 +0000"},
      {"<+01>-1", {3, 5, 2009, 14, 7, 9}, "05 Mar 2009 15:07:09 +0100"},
      {"<-0530>5:30", {1, 1, 2000, 3, 0, 0}, "31 Dec 1999 21:30:00 -0530"},
      {"UTC0", {2, 3, 7, 4, 5, 6}, "03 Feb 0007 04:05:06 +0000"},
      // Past the end of a month, an hour or a minute, the moment is shown
      // as it falls.
      {"UTC0", {4, 31, 2000, 10, 0, 0}, "01 May 2000 10:00:00 +0000"},
      {"UTC0", {12, 31, 1999, 23, 59, 60}, "01 Jan 2000 00:00:00 +0000"},
      {"UTC0", {1, 1, 2000, 10, 60, 0}, "01 Jan 2000 11:00:00 +0000"},
      // No date, or none that can be shown.
      {"UTC0", {0, 0, 0, 0, 0, 0}, ""},
      {"UTC0", {13, 1, 2000, 0, 0, 0}, ""},
      {"UTC0", {0xFFFFFFFF, 1, 2000, 0, 0, 0}, ""},
      {"UTC0", {1, 0, 2000, 0, 0, 0}, ""},
      {"UTC0", {1, 1, 0, 0, 0, 0}, ""},
      {"UTC0", {1, 1, 2000, 24, 0, 0}, ""},
      {"UTC0", {1, 1, 2000, 0, 61, 0}, ""},
      {"UTC0", {1, 1, 2000, 0, 0, 61}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + Fields(c.date));
    ScopedTimeZone zone(c.zone);
    EXPECT_EQ(TallicorDateString(c.date), c.text);
  }
  // TallicorDateZero must give a record that shows as the empty text, like the all-zero case
  // above.
  EXPECT_EQ(TallicorDateString(TallicorDateZero()), "");
}

TEST(TallicorDateTest, ReadsTimeTextsIntoUTC) {
  // The offset is taken off the written clock time: 02:00 at +0200 is midnight UTC, and 01:00
  // +0200 on 1 Jan 2000 lands in the last hour of 1999.
  EXPECT_EQ(Fields(TallicorDateParser("Thu, 01 Jan 1970 02:00:00 +0200")), "1970-1-1 0:0:0");
  EXPECT_EQ(Fields(TallicorDateParser("01 Jan 2000 01:00 +0200")), "1999-12-31 23:0:0");
  // EST counts as five hours behind UTC, so 20:00 on 28 Feb 2000 becomes 01:00 on the 29th, a leap
  // day.
  EXPECT_EQ(Fields(TallicorDateParser("28 Feb 2000 20:00 EST")), "2000-2-29 1:0:0");
  // A text naming no zone is refused with NoTimeZone, not read in the local zone.
  EXPECT_THROW(TallicorDateParser("01 Jan 2000 10:00"), NoTimeZone);
  EXPECT_THROW(TallicorDateParser("yesterday"), ParsingFailure);
  EXPECT_THROW(TallicorDateParser(nullptr), ParsingFailure);
}

// The bound is checked on the UTC moment, not on the written date: 00:59:59 at +0100 is one second
// before year 0 begins in UTC, 01:00:00 +0100 is its first instant, and 00:30 at -0100 is 01:30
// UTC.
TEST(TallicorDateTest, AMomentBeforeTheCalendarsFirstDayIsRefused) {
  struct Case {
    const char* text;
    const char* fields;  // "" for NoSuchDate
  } cases[] = {
      {"01 Jan 0000 00:30:00 +0100", ""},
      {"01 Jan 0000 00:59:59 +0100", ""},
      {"01 Jan 0000 01:00:00 +0100", "0-1-1 0:0:0"},
      {"01 Jan 0000 00:30:00 -0100", "0-1-1 1:30:0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // An empty fields text marks the cases that must throw NoSuchDate.
    if (*c.fields == '\0') {
      EXPECT_THROW(TallicorDateParser(c.text), NoSuchDate);
    } else {
      EXPECT_EQ(Fields(TallicorDateParser(c.text)), c.fields);
    }
  }
}

TEST(TallicorDateTest, TheTextReadsBackAsTheSameMoment) {
  const TallicorDate dates[] = {
      {1, 1, 1970, 0, 0, 0}, {2, 29, 2000, 23, 59, 59}, {12, 31, 2099, 12, 0, 1}};
  // Offsets from -10 to +14 push the shown day across month and year ends; for example 1 Jan 1970
  // 00:00 UTC shows as 31 Dec 1969 14:00 -1000, and the reader must undo that.
  for (const char* tz : {"UTC0", "<+0530>-5:30", "<-10>10", "<+14>-14"}) {
    ScopedTimeZone zone(tz);
    for (const TallicorDate& date : dates) {
      const std::string text = TallicorDateString(date);
      SCOPED_TRACE(std::string(tz) + " " + text);
      EXPECT_EQ(Fields(TallicorDateParser(text.c_str())), Fields(date));
    }
  }
}

TEST(TallicorDateTest, NowIsTheSystemClockInUTC) {
  ScopedTimeZone zone("<+03>-3");
  const time_t before = time(nullptr);
  const TallicorDate now = TallicorDateNow();
  const time_t after = time(nullptr);
  tm parts{};
  // timegm reads these fields as UTC. The seconds it gives must fall between the two time()
  // readings. In a +03 zone, local fields would land three hours late.
  parts.tm_year = static_cast<int>(now.year) - 1900;
  parts.tm_mon = static_cast<int>(now.month) - 1;
  parts.tm_mday = static_cast<int>(now.day);
  parts.tm_hour = static_cast<int>(now.hour);
  parts.tm_min = static_cast<int>(now.minute);
  parts.tm_sec = static_cast<int>(now.second);
  const time_t seconds = timegm(&parts);
  EXPECT_GE(seconds, before);
  EXPECT_LE(seconds, after);
  const std::string text = TallicorDateStringNow();
  // The fixed form dd Mon yyyy hh:mm:ss +zzzz is 26 characters, so the offset begins at index 21.
  EXPECT_EQ(text.size(), 26u) << text;
  EXPECT_EQ(text.substr(21), "+0300");
}

}  // namespace
