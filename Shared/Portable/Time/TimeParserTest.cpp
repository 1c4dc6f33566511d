/*
 * Tests the reading of internet-mail dates and times, first through the TextTo functions and then
 * through the TimeLexer, TimeParser and TimeAutomaton they are built on, and checks that the
 * grammars are built only once. Most tests run tables of texts through Failure, which turns each
 * thrown class into its name, so an expected moment and an expected failure can share one column.
 * Moments are compared as text by writing them back out with Show. The lower-level tests wire a
 * TimeAutomaton, a TimeParser and a TimeLexer by hand, in that order, because each one is
 * constructed from the one before it.
 */
#include "Time/TimeParser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Time/Instant.h"
#include "Time/TimeAutomaton.h"
#include "Time/TimeText.h"
#include "testing/Chunkings.h"

namespace {

// Writes the moment in the fixed 31-byte layout, so two moments compare equal exactly when their
// date, time and zone print the same.
std::string Show(const TimeObject& t) { return MakeString(TimeToText(t)); }

// The exception class a call throws, or "" when it returns.
std::string Failure(const std::function<void()>& call) {
  // Only the six classes below are turned into names. Any other exception leaves Failure, and
  // gtest then reports the test as failed.
  try {
    call();
  } catch (const ParsingFailure&) {
    return "ParsingFailure";
  } catch (const StackFull&) {
    return "StackFull";
  } catch (const NoSuchDate&) {
    return "NoSuchDate";
  } catch (const NoSuchTimeOfDay&) {
    return "NoSuchTimeOfDay";
  } catch (const WrongDayOfWeek&) {
    return "WrongDayOfWeek";
  } catch (const NoTimeZone&) {
    return "NoTimeZone";
  }
  return "";
}

// Texts in the writer's own layout skip the general lexer and parser. Each
// must read exactly as the same text with a second space after the comma,
// which takes the general way: the same moment, or the same failure.
TEST(TimeParserTest, TheWritersLayoutReadsAsTheGeneralWayReadsIt) {
  // The listed texts cover the calendar's edges and one of each failure, so the layout that skips
  // the general way is held to the same checks.
  std::vector<std::string> texts = {
      "Thu, 01 Jan 1970 00:00:00 +0000", "thu, 01 JAN 1970 00:00:00 -0000",
      "Tue, 29 Feb 2000 23:59:59 +2359", "Sat, 31 Dec 9999 12:00:00 -9999",
      "Sat, 01 Jan 0000 00:00:00 +0000", "Sun, 02 Jan 0000 00:00:00 +0099",
      "Sat, 29 Feb 1900 00:00:00 +0000",  // no such day
      "Wed, 31 Apr 2024 00:00:00 +0000",  // no such day
      "Mon, 00 Jan 2024 00:00:00 +0000",  // no such day
      "Mon, 01 Jan 2024 00:00:00 +0000",  // a Monday
      "Tue, 01 Jan 2024 00:00:00 +0000",  // not a Tuesday
      "Mon, 01 Jan 2024 24:00:00 +0000", "Mon, 01 Jan 2024 23:60:00 +0000",
      "Mon, 01 Jan 2024 23:59:60 +0000",
      "Jan, 01 Jan 2024 00:00:00 +0000",  // a month for the day name
      "Mon, 01 Mon 2024 00:00:00 +0000",  // a day name for the month
      "Xyz, 01 Jan 2024 00:00:00 +0000", "Mon, 01 Jan 2024 00:00:00 *0000",
  };
  // Moments from 1970 to 2037 in several zones, written by the writer.
  const int zones[] = {0, -18000, 3600, 19800, -28800, 32400, 50400};
  // A fixed seed and a linear congruential step give the same 2000 moments on every run, so any
  // failure can be reproduced.
  uint64_t state = 0x9E3779B97F4A7C15u;
  for (int i = 0; i < 2000; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    // Bits above 20 pick the second and bits above 33 pick one of the seven zones, so the two
    // choices vary independently.
    const TimeObject t(Instant(static_cast<int64_t>((state >> 20) % 2145916800u) * 1000000),
                       TimeZone(zones[(state >> 33) % 7]));
    texts.push_back(Show(t));
  }
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    std::string general = text;
    // Every text here has a comma. For example, "Thu, 01 Jan" becomes "Thu,  01 Jan".
    general.insert(general.find(',') + 1, " ");
    TimeObject fast;
    TimeObject slow;
    // The lambdas assign to fast and slow by reference, so each keeps its default value when its
    // call throws.
    const std::string fastFailure = Failure([&] { fast = TextToTime(ConstData(text)); });
    EXPECT_EQ(fastFailure, Failure([&] { slow = TextToTime(ConstData(general)); }));
    if (fastFailure.empty()) {
      EXPECT_EQ(Show(fast), Show(slow));
      // The same comparison with a default zone goes through the second overload, which shows the
      // text's moment in +0100.
      EXPECT_EQ(Show(TextToTime(ConstData(text), TimeZone(3600))),
                Show(TextToTime(ConstData(general), TimeZone(3600))));
    }
  }
}

// Two-digit years such as 70 and 99 come out as 1970 and 1999, while the three-digit 999 stays
// year 0999. Named, numeric and letter zones all give the offset shown.
TEST(TimeParserTest, ReadsFullDatesAndTimes) {
  struct Case {
    const char* text;
    const char* time;
  } cases[] = {
      {"Thu, 01 Jan 1970 00:00:00 +0000", "Thu, 01 Jan 1970 00:00:00 +0000"},
      {"1 jan 70 12:30 GMT", "Thu, 01 Jan 1970 12:30:00 +0000"},
      {"31 Dec 1999 23:59:59 -0530", "Fri, 31 Dec 1999 23:59:59 -0530"},
      {"01Jan1970 00:00:00+0000", "Thu, 01 Jan 1970 00:00:00 +0000"},
      {" \tTHU,01 jAN 1970\r\n00:00 Ut\n", "Thu, 01 Jan 1970 00:00:00 +0000"},
      {"Tue, 29 Feb 2000 08:15 EDT", "Tue, 29 Feb 2000 08:15:00 -0400"},
      {"2 Mar 999 10:00 pst", "Sat, 02 Mar 0999 10:00:00 -0800"},
      {"9 Sep 99 10:00 cdt", "Thu, 09 Sep 1999 10:00:00 -0500"},
      {"01 Jan 2000 10:00 +2359", "Sat, 01 Jan 2000 10:00:00 +2359"},
      // Minutes of 60 or more are taken as they come.
      {"01 Jan 2000 10:00 -0099", "Sat, 01 Jan 2000 10:00:00 -0139"},
      // Military zone letters, either case.
      {"01 Jan 2000 10:00 A", "Sat, 01 Jan 2000 10:00:00 +0100"},
      {"01 Jan 2000 10:00 i", "Sat, 01 Jan 2000 10:00:00 +0900"},
      {"01 Jan 2000 10:00 K", "Sat, 01 Jan 2000 10:00:00 +1000"},
      {"01 Jan 2000 10:00 m", "Sat, 01 Jan 2000 10:00:00 +1200"},
      {"01 Jan 2000 10:00 N", "Sat, 01 Jan 2000 10:00:00 -0100"},
      {"01 Jan 2000 10:00 y", "Sat, 01 Jan 2000 10:00:00 -1200"},
      {"01 Jan 2000 10:00 Z", "Sat, 01 Jan 2000 10:00:00 +0000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string shown;
    // When the call throws, shown stays empty, so the second check fails as well and the case is
    // reported with both its failure and its missing text.
    EXPECT_EQ(Failure([&] { shown = Show(TextToTime(ConstData(c.text))); }), "");
    EXPECT_EQ(shown, c.time);
  }
}

// The failure a text gets is the first check it fails, so each case has exactly one fault unless
// it is testing that order.
TEST(TimeParserTest, RefusesEachKindOfFaultyText) {
  struct Case {
    const char* text;
    const char* failure;
  } cases[] = {
      {"", "ParsingFailure"},
      {"01 January 2000 10:00 +0000", "ParsingFailure"},  // four letters or more
      {"01 Jan 2000 1:30 +0000", "ParsingFailure"},       // one-digit hour
      {"Thu 01 Jan 1970 00:00 +0000", "ParsingFailure"},  // no comma
      {"01 Jan 2000 10:00 xyz", "ParsingFailure"},        // not a reserved word
      {"01 Jan 2000 10:00 J", "ParsingFailure"},          // no military j
      {"01 Jan 20000 10:00 +0000", "ParsingFailure"},     // five digits
      {"01 Jan 2000 10:00 +000", "ParsingFailure"},
      {"01 Jan 2000 10:00 +0000 GMT", "ParsingFailure"},  // more after the end
      {"01 Jan 2000 10:00 +0000,", "ParsingFailure"},
      {"01 Jan 2000 10.00 +0000", "ParsingFailure"},
      {"01 Jan 2000 10:00 \xc2\xa0+0000", "ParsingFailure"},
      {"Jan 01 2000 10:00 +0000", "ParsingFailure"},
      {"01 Jan 2000 10:00:", "ParsingFailure"},
      {"01 Jan 2000", "ParsingFailure"},
      {"Thu, 01 Jan 1970, 00:00 +0000", "ParsingFailure"},
      {"1 2 3 4 5 6", "ParsingFailure"},  // six pending numbers, then the end
      {"1 2 3 4 5 6 7", "StackFull"},
      {"Mon, 1 2 3 4 5 6", "StackFull"},
      {"29 Feb 1900 10:00 +0000", "NoSuchDate"},
      {"00 Jan 2000 10:00 +0000", "NoSuchDate"},
      {"31 Apr 2000 10:00 +0000", "NoSuchDate"},
      {"01 Jan 2000 24:00 +0000", "NoSuchTimeOfDay"},
      {"01 Jan 2000 10:60 +0000", "NoSuchTimeOfDay"},
      {"01 Jan 2000 10:00:60 +0000", "NoSuchTimeOfDay"},
      {"Fri, 01 Jan 1970 00:00:00 +0000", "WrongDayOfWeek"},
      {"01 Jan 2000 10:00", "NoTimeZone"},
      // The checks come in order: date, time of day, weekday, zone.
      {"Fri, 29 Feb 1900 24:00", "NoSuchDate"},
      {"Fri, 01 Jan 1970 24:00", "NoSuchTimeOfDay"},
      {"Fri, 01 Jan 1970 00:00", "WrongDayOfWeek"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The result of TextToTime is discarded, because only the failure class matters here.
    EXPECT_EQ(Failure([&] { TextToTime(ConstData(c.text)); }), c.failure);
  }
  // Every failure of the date and time is an InvalidTime.
  EXPECT_THROW(TextToTime(ConstData("01 Jan 2000 10:00")), InvalidTime);
}

TEST(TimeParserTest, ADefaultZoneStandsInForAMissingOne) {
  const TimeZone east(7200);
  EXPECT_EQ(Show(TextToTime(ConstData("01 Jan 2000 10:00"), east)),
            "Sat, 01 Jan 2000 10:00:00 +0200");
  // A zone in the text wins, and the moment is shown in the default zone.
  EXPECT_EQ(Show(TextToTime(ConstData("01 Jan 2000 10:00 +0000"), east)),
            "Sat, 01 Jan 2000 12:00:00 +0200");
  // 23:00 at -0500 is 04:00 GMT the next day, which is 06:00 at +0200 on Sunday the 2nd.
  EXPECT_EQ(Show(TextToTime(ConstData("01 Jan 2000 23:00 EST"), east)),
            "Sun, 02 Jan 2000 06:00:00 +0200");
  EXPECT_EQ(Failure([&] { TextToTime(ConstData("Sun, 01 Jan 2000 10:00"), east); }),
            "WrongDayOfWeek");
  // A bad time of day is refused even when the default zone would have supplied the missing zone.
  EXPECT_EQ(Failure([&] { TextToTime(ConstData("01 Jan 2000 25:00"), east); }), "NoSuchTimeOfDay");
}

// Day numbers are unsigned from 0000-01-01 on: a zone that moves a moment
// before that day must not wrap it around to the year 11,759,221.
TEST(TimeParserTest, AMomentShownBeforeTheCalendarsFirstDayIsRefused) {
  // For example, 00:30 at +0100 on 0000-01-01 is 23:30 GMT the day before, so in zone 0 it is
  // refused. Shown in +0100 it is still on the calendar.
  struct Case {
    const char* text;
    int32_t zone;      // seconds east of the zone asked for
    const char* time;  // or the failure
  } cases[] = {
      {"01 Jan 0000 00:30 +0100", 0, "NoSuchDate"},
      {"01 Jan 0000 00:30:00 +0100", 0, "NoSuchDate"},
      {"01 Jan 0000 00:30 +0100", -3600, "NoSuchDate"},
      {"03 Jan 0000 00:00 +9999", 0, "NoSuchDate"},
      {"01 Jan 0000 00:00:00 +0000", -1, "NoSuchDate"},
      {"01 Jan 0000 01:00 +0100", 0, "Sat, 01 Jan 0000 00:00:00 +0000"},
      {"01 Jan 0000 00:30 +0100", 3600, "Sat, 01 Jan 0000 00:30:00 +0100"},
      {"01 Jan 0000 00:30 -0100", 0, "Sat, 01 Jan 0000 01:30:00 +0000"},
      {"31 Dec 9999 23:30 +0100", 0, "Fri, 31 Dec 9999 22:30:00 +0000"},
      // Without a zone in the text nothing moves.
      {"01 Jan 0000 00:30", -3600, "Sat, 01 Jan 0000 00:30:00 -0100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.zone));
    std::string shown;
    const std::string failure =
        Failure([&] { shown = Show(TextToTime(ConstData(c.text), TimeZone(c.zone))); });
    // A failure name and a shown time are checked against the same column.
    EXPECT_EQ(failure.empty() ? shown : failure, c.time);
  }
  // In its own zone the moment is on the calendar.
  EXPECT_EQ(Show(TextToTime(ConstData("01 Jan 0000 00:30 +0100"))),
            "Sat, 01 Jan 0000 00:30:00 +0100");
}

TEST(TimeParserTest, ReadsDatesAlone) {
  // A leading day name is checked but not kept, and two-digit years become 19xx.
  EXPECT_EQ(TextToDate(ConstData("Thu, 01 Jan 1970")), DateRecord(1, January, 1970));
  EXPECT_EQ(TextToDate(ConstData("1 jan 70")), DateRecord(1, January, 1970));
  EXPECT_EQ(TextToDate(ConstData("29 FEB 2000")), DateRecord(29, February, 2000));
  EXPECT_EQ(TextToDate(ConstData("7 Jul 777")), DateRecord(7, July, 777));
  struct Case {
    const char* text;
    const char* failure;
  } cases[] = {
      {"Fri, 01 Jan 1970", "WrongDayOfWeek"},  {"Fri, 31 Feb 2000", "NoSuchDate"},
      {"01 Jan 1970 10:00", "ParsingFailure"}, {"Thu,", "ParsingFailure"},
      {"Jan 1970", "ParsingFailure"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Failure([&] { TextToDate(ConstData(c.text)); }), c.failure);
  }
}

TEST(TimeParserTest, ReadsTimesOfDay) {
  // The time-of-day grammar accepts a one-digit hour, which the full date-and-time grammar
  // refuses.
  EXPECT_EQ(TextToTimeOfDay(ConstData("1:30")), TimeOfDay(1, 30, 0));
  EXPECT_EQ(TextToTimeOfDay(ConstData("01:30")), TimeOfDay(1, 30, 0));
  EXPECT_EQ(TextToTimeOfDay(ConstData("23:59:59")), TimeOfDay(23, 59, 59));
  EXPECT_EQ(TextToTimeOfDay(ConstData("9:05:07 ")), TimeOfDay(9, 5, 7));
  struct Case {
    const char* text;
    const char* failure;
  } cases[] = {
      {"24:00", "NoSuchTimeOfDay"}, {"9:60", "NoSuchTimeOfDay"},     {"9:00:99", "NoSuchTimeOfDay"},
      {"1:3", "ParsingFailure"},    {"12:30 GMT", "ParsingFailure"}, {"12", "ParsingFailure"},
      {"12:30:", "ParsingFailure"}, {"123:30", "ParsingFailure"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Failure([&] { TextToTimeOfDay(ConstData(c.text)); }), c.failure);
  }
}

TEST(TimeParserTest, ReadsZonedTimesOfDay) {
  EXPECT_EQ(TextToZonedTimeOfDay(ConstData("12:30:15 EST")),
            ZonedTimeOfDay({12, 30, 15}, TimeZone(-18000)));
  const ZonedTimeOfDay plus = TextToZonedTimeOfDay(ConstData("1:30+0100"));
  EXPECT_EQ(plus.time, TimeOfDay(1, 30, 0));
  EXPECT_EQ(plus.zone, TimeZone(3600));
  // b is the second letter east, so it is two hours: 7200 seconds.
  EXPECT_EQ(TextToZonedTimeOfDay(ConstData("01:30 b")).zone, TimeZone(7200));
  EXPECT_EQ(TextToZonedTimeOfDay(ConstData("01:30 -1000")).zone, TimeZone(-36000));

  const ZonedTimeOfDay defaulted = TextToZonedTimeOfDay(ConstData("12:30"), TimeZone(3600));
  EXPECT_EQ(defaulted.time, TimeOfDay(12, 30, 0));
  EXPECT_EQ(defaulted.zone, TimeZone(3600));
  // 23:30 GMT is 00:30 at +0100. The change of day is not kept, because a ZonedTimeOfDay has no
  // date.
  const ZonedTimeOfDay converted = TextToZonedTimeOfDay(ConstData("23:30 GMT"), TimeZone(3600));
  EXPECT_EQ(converted.time, TimeOfDay(0, 30, 0));
  EXPECT_EQ(converted.zone, TimeZone(3600));

  struct Case {
    const char* text;
    const char* failure;
  } cases[] = {
      {"12:30", "NoTimeZone"},
      {"24:30 GMT", "NoSuchTimeOfDay"},
      {"12:30 +01", "ParsingFailure"},
      {"GMT", "ParsingFailure"},
      {"12:30 GMT GMT", "ParsingFailure"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Failure([&] { TextToZonedTimeOfDay(ConstData(c.text)); }), c.failure);
  }
  // The time-of-day check fails before the default zone is used.
  EXPECT_EQ(Failure([&] { TextToZonedTimeOfDay(ConstData("24:30"), TimeZone()); }),
            "NoSuchTimeOfDay");
}

// The time language pushed through its lexer in pieces.
std::string ParseInPieces(const Chunking& chunking) {
  TimeAutomaton automaton;
  // The parser feeds its numbers to the automaton, and the lexer reports its tokens to the parser,
  // so each must outlive the one that holds it.
  TimeParser parser(TimeLanguage::TheGrammar(), automaton);
  TimeLexer lexer(parser);
  // A failure is returned as its class name, so a cut that fails can still be compared with the
  // result for the whole text.
  const std::string failure = Failure([&] { StartReceiveAndEnd(lexer, chunking.Rope()); });
  if (!failure.empty()) return failure;
  EXPECT_TRUE(parser.Accepted());
  // After an accepted text, every pushed number has been consumed, and every text used here
  // carries a zone.
  EXPECT_EQ(automaton.Depth(), 0u);
  EXPECT_TRUE(automaton.ZoneSet());
  return Show(TimeObject(automaton.Date(), automaton.Time(), automaton.Zone()));
}

TEST(TimeParserTest, ReadsAlikeHoweverTheTextIsCut) {
  for (const char* text : {"Thu, 01 Jan 1970 00:00:00 +0000", "1 jan 70 12:30 GMT",
                           "31Dec1999 23:59:59-0530", "Sat, 01 Jan 2000 10:00 z"}) {
    // The text fed in one piece gives the reference that every other cut must match.
    const std::string whole = ParseInPieces(Chunking{"whole", {ConstData(text)}});
    for (const Chunking& chunking : Chunkings(ConstData(text), 0)) {
      SCOPED_TRACE(std::string(text) + " " + chunking.label);
      EXPECT_EQ(ParseInPieces(chunking), whole);
    }
  }
}

TEST(TimeParserTest, StartBeginsAFreshText) {
  TimeAutomaton automaton;
  TimeParser parser(TimeLanguage::TheGrammar(), automaton);
  TimeLexer lexer(parser);
  lexer.Start();
  // The throw comes from Receive, before any End, while the first text is only partly read.
  EXPECT_THROW(lexer.Receive(ConstData("01 Jan 2000 10:00 EST GMT ")), ParsingFailure);
  // Starting again resets the parser and its semantics, so the failed text leaves nothing pending.
  StartReceiveAndEnd(lexer, ConstData("02 Feb 2002 11:11"));
  EXPECT_TRUE(parser.Accepted());
  EXPECT_FALSE(automaton.ZoneSet());  // the first text's zone is forgotten
  EXPECT_EQ(automaton.Date(), DateRecord(2, February, 2002));
}

TEST(TimeLexerTest, TheReservedWordsAreSortedAndComplete) {
  const TokenTable<TimeParsingAction> words = TimeLexer::ReservedWords();
  // 54 is 7 day names, 12 month names, the 10 zone names checked below and 25 letters (a to z
  // without j).
  ASSERT_EQ(words.end() - words.begin(), 54);
  for (auto* e = words.begin(); e + 1 != words.end(); ++e) {
    // Each name must compare strictly below the next one, which rules out both disorder and
    // duplicates.
    EXPECT_LT(Compare(e->name, ConstData((e + 1)->name.Text())), 0) << e->name.Text();
  }
  struct Case {
    const char* name;
    TimeLanguage::PartOfSpeech kind;
    int32_t value;
  } cases[] = {
      {"sun", TimeLanguage::dayName, 0},        {"sat", TimeLanguage::dayName, 6},
      {"jan", TimeLanguage::monthName, 1},      {"dec", TimeLanguage::monthName, 12},
      {"ut", TimeLanguage::namedZone, 0},       {"gmt", TimeLanguage::namedZone, 0},
      {"est", TimeLanguage::namedZone, -18000}, {"edt", TimeLanguage::namedZone, -14400},
      {"cst", TimeLanguage::namedZone, -21600}, {"cdt", TimeLanguage::namedZone, -18000},
      {"mst", TimeLanguage::namedZone, -25200}, {"mdt", TimeLanguage::namedZone, -21600},
      {"pst", TimeLanguage::namedZone, -28800}, {"pdt", TimeLanguage::namedZone, -25200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto* entry = words.LookFor(ConstData(c.name));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->action.partOfSpeech, c.kind);
    EXPECT_EQ(entry->action.value, c.value);
  }
  // The letters: a to m east by one more hour each (no j), n to y west,
  // z Greenwich.
  int hours = 0;
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    const char name[2] = {letter, 0};
    const auto* entry = words.LookFor(ConstData(name));
    SCOPED_TRACE(name);
    if (letter == 'j') {
      EXPECT_EQ(entry, nullptr);
      continue;
    }
    // For example, a gives 1 and m gives 12. j is skipped, so k follows i's 9 with 10. n restarts
    // at -1 and y reaches -12, and z is 0.
    hours = letter == 'n' ? -1 : letter == 'z' ? 0 : letter < 'n' ? hours + 1 : hours - 1;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->action.partOfSpeech, TimeLanguage::militaryZone);
    EXPECT_EQ(entry->action.value, hours * 3600);
  }
}

TEST(TimeAutomatonTest, KeepsSixNumbersAndItsRecordsAcrossAReset) {
  TimeAutomaton a;
  for (int i = 1; i <= 6; ++i) a.PushNumber(i);
  // The seventh push is refused and leaves the six numbers in place.
  EXPECT_THROW(a.PushNumber(7), StackFull);
  EXPECT_EQ(a.Depth(), 6u);
  // Build operations pop from the top, so the time takes 4, 5 and 6, and the date then takes 1, 2
  // and 3 as day, month and year.
  a.BuildTimeWithSeconds();  // 4, 5, 6
  a.BuildDate();             // 1, 2, 3
  EXPECT_EQ(a.Time(), TimeOfDay(4, 5, 6));
  EXPECT_EQ(a.Date(), DateRecord(1, February, 3));
  a.PushNumber(530);
  // 530 is read as 5 hours and 30 minutes, which is 19800 seconds, west.
  a.MakeNegativeZone();
  EXPECT_EQ(a.Zone(), TimeZone(-19800));
  a.PushNumber(5);  // not the weekday of 1 Feb 3
  a.CheckDay();
  EXPECT_FALSE(a.DayMatches());
  EXPECT_FALSE(a.Valid());
  a.PushNumber(9);
  // Reset empties the stack and clears the day and zone flags, but the date, time and zone records
  // keep their last values.
  a.Reset();
  EXPECT_EQ(a.Depth(), 0u);
  EXPECT_TRUE(a.DayMatches());
  EXPECT_FALSE(a.ZoneSet());
  EXPECT_EQ(a.Date(), DateRecord(1, February, 3));
  EXPECT_EQ(a.Zone(), TimeZone(-19800));
  EXPECT_TRUE(a.Valid());
  // An operation that would reach below the stack refuses.
  a.PushNumber(1);
  // The operation needs two numbers and finds only one. It throws before popping, so the depth
  // stays 1.
  EXPECT_THROW(a.BuildTimeWithNoSeconds(), ParsingFailure);
  EXPECT_EQ(a.Depth(), 1u);
}

// Eight threads ask for the four grammars in different orders and parse
// with them; 0 when all saw the same grammars and parsed correctly.
int RaceToBuildTheGrammars() {
  using Getter = const TimeLanguage::TimeGrammar& (*)();
  const Getter getters[] = {TimeLanguage::TheGrammar, TimeLanguage::DateGrammar,
                            TimeLanguage::TimeOfDayGrammar, TimeLanguage::ZonedTimeOfDayGrammar};
  std::vector<std::vector<const void*>> seen(8);
  std::vector<int> parsed(8, 0);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&, i] {
      // Thread i starts with getter i mod 4, so the threads reach for different grammars first.
      for (size_t g = 0; g < 4; ++g) seen[i].push_back(&getters[(g + i) % 4]());
      // The comparison expects the default TimeObject to equal this epoch moment at +0000. The
      // bool stores 1 or 0.
      parsed[i] = TextToTime(ConstData("Thu, 01 Jan 1970 00:00:00 +0000")) == TimeObject() &&
                  TextToZonedTimeOfDay(ConstData("1:00 z")).time == TimeOfDay(1, 0, 0);
    });
  }
  for (auto& t : threads) t.join();
  for (size_t i = 0; i < seen.size(); ++i) {
    if (parsed[i] != 1) return 1;
    for (size_t g = 0; g < 4; ++g) {
      // After the join, the main thread's own lookups must return the same grammar addresses that
      // every thread saw.
      if (seen[i][g] != &getters[(g + i) % 4]()) return 1;
    }
  }
  return 0;
}

TEST(TimeLanguageTest, TheGrammarsAreBuiltOnceWhoeverAsksFirst) {
  // In a fresh process, so that the threads race to build them.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // std::exit hands the checker's result to ExitedWithCode(0), and the empty pattern accepts any
  // output on stderr.
  EXPECT_EXIT(std::exit(RaceToBuildTheGrammars()), testing::ExitedWithCode(0), "");
}

}  // namespace
