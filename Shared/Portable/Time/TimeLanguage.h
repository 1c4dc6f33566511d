// The time language: texts in the internet-mail layout such as
// "Thu, 01 Jan 1970 00:00:00 +0000", their symbols, the semantic operations
// their productions run, and four grammars (a full date and time, a date, a
// time of day, a time of day with a zone).
#ifndef KVE_TIME_TIME_LANGUAGE_H
#define KVE_TIME_TIME_LANGUAGE_H

#include <cstdint>

#include "Time/Parser.h"

class TimeRPNSemantics;

struct TimeLanguage {
  enum PartOfSpeech : int32_t {
    dayName = 0,
    monthName = 1,
    oneDigit = 2,
    twoDigits = 3,
    threeDigits = 4,
    fourDigits = 5,
    namedZone = 6,
    militaryZone = 7,
    comma = 8,
    colon = 9,
    plus = 10,
    minus = 11,
    // Nonterminals.
    hourMinute = 12,
    time = 13,
    monthYear = 14,
    date = 15,
    datedPart = 16,
    goal = 18,  // the start symbol, and the end of the input
  };
  static constexpr PartOfSpeech kGoal = goal;
  // Every production begins with one of the symbols before the goal.
  static constexpr unsigned kFirstSymbols = 18;

  using TimeGrammar = Grammar<TimeLanguage, TimeRPNSemantics>;

  // Each is built on first use, safely from any thread, and then shared.
  static const TimeGrammar& TheGrammar();
  static const TimeGrammar& DateGrammar();
  static const TimeGrammar& TimeOfDayGrammar();
  static const TimeGrammar& ZonedTimeOfDayGrammar();
};

// What a reserved word stands for: its symbol and its number (a weekday from
// Sunday 0, a month from January 1, or a zone's seconds east).
struct TimeParsingAction {
  TimeLanguage::PartOfSpeech partOfSpeech;
  int32_t value;
};

// A stack machine over the numbers the tokens carry: PushNumber gives it each
// one, and the productions' operations combine them into a date, a time of
// day and a zone.
class TimeRPNSemantics {
 public:
  virtual ~TimeRPNSemantics() = default;
  virtual void Reset() = 0;
  virtual void PushNumber(int n) = 0;
  virtual void Add1900() = 0;
  virtual void BuildDate() = 0;
  virtual void CheckDay() = 0;
  virtual void BuildTimeWithSeconds() = 0;
  virtual void BuildTimeWithNoSeconds() = 0;
  virtual void MakeNamedZone() = 0;
  virtual void MakePositiveZone() = 0;
  virtual void MakeNegativeZone() = 0;
  virtual void MakeMilitaryZone() = 0;
};

#endif
