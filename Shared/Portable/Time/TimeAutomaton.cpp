/*
 * Carries out the time grammar's actions on a fixed stack of numbers. PushNumber adds each value
 * read; each build or zone operation reads the values it needs by depth from the top, stores a
 * date, time or zone, and pops them. CheckDay compares against whatever date BuildDate stored
 * last.
 */
#include "Time/TimeAutomaton.h"

#include "Time/Parser.h"

void TimeAutomaton::Reset() {
  Pop(stack_.Count());
  dayMatches_ = true;
  zoneSet_ = false;
  military_ = false;
}

void TimeAutomaton::PushNumber(int n) {
  *static_cast<int32_t*>(stack_.Allocate(sizeof(int32_t))) = n;
}

int32_t& TimeAutomaton::Number(unsigned depth) {
  // The grammars never ask for more than they pushed; refuse rather than
  // read outside the stack should one ever do.
  if (depth >= stack_.Count()) throw ParsingFailure();
  return static_cast<int32_t*>(stack_.Top())[depth];
}

void TimeAutomaton::Add1900() { Number(0) += 1900; }  // two digits: no overflow

void TimeAutomaton::BuildDate() {
  // The values were pushed as day, month, year: after 5, 11 and 94 and then Add1900, the year on
  // top is 1994.
  const int32_t day = Number(2);
  const int32_t month = Number(1);
  const int32_t year = Number(0);
  date_ =
      DateRecord(static_cast<uint8_t>(day), static_cast<Month>(month), static_cast<uint32_t>(year));
  Pop(3);
}

void TimeAutomaton::CheckDay() {
  dayMatches_ = date_.DayOfWeek() == Number(0);
  Pop(1);
}

void TimeAutomaton::BuildTimeWithSeconds() {
  const int32_t hour = Number(2);
  const int32_t minute = Number(1);
  const int32_t second = Number(0);
  time_ = TimeOfDay(static_cast<uint8_t>(hour), static_cast<uint8_t>(minute),
                    static_cast<uint8_t>(second));
  Pop(3);
}

void TimeAutomaton::BuildTimeWithNoSeconds() {
  const int32_t hour = Number(1);
  const int32_t minute = Number(0);
  time_ = TimeOfDay(static_cast<uint8_t>(hour), static_cast<uint8_t>(minute), 0);
  Pop(2);
}

void TimeAutomaton::SetZone(int32_t secondsEast) {
  zone_ = TimeZone(secondsEast);
  zoneSet_ = true;
}

void TimeAutomaton::MakeNamedZone() {
  SetZone(Number(0));
  Pop(1);
}

// Example: 0530 gives 530 / 100 = 5 hours and 530 % 100 = 30 minutes, so (5 * 60 + 30) * 60 =
// 19800 seconds east.
void TimeAutomaton::MakePositiveZone() {
  const int32_t hhmm = Number(0);  // four digits: at most (99 * 60 + 99) * 60
  SetZone((hhmm / 100 * 60 + hhmm % 100) * 60);
  Pop(1);
}

void TimeAutomaton::MakeNegativeZone() {
  const int32_t hhmm = Number(0);
  SetZone(-((hhmm / 100 * 60 + hhmm % 100) * 60));
  Pop(1);
}

// The number is used directly as seconds east, as for a named zone.
void TimeAutomaton::MakeMilitaryZone() {
  SetZone(Number(0));
  military_ = true;
  Pop(1);
}
