#include "Time/TimeParser.h"

#include "Streams/DataReceiver.h"
#include "Time/TimeAutomaton.h"

void TimeParser::Reset() {
  parser_.Reset();
  semantics_->Reset();
}

void TimeParser::Take(TimeLanguage::PartOfSpeech symbol) {
  parser_.Append(symbol);
  parser_.Shift();
}

void TimeParser::Take(TimeLanguage::PartOfSpeech symbol, int value) {
  // Append first: the productions it completes take their numbers before
  // this one goes on the stack.
  parser_.Append(symbol);
  semantics_->PushNumber(value);
  parser_.Shift();
}

void TimeParser::AcceptReservedWord(LexemeRange, TimeParsingAction action) {
  Take(action.partOfSpeech, action.value);
}

void TimeParser::AcceptOrdinaryWord(LexemeRange, ConstData) { throw ParsingFailure(); }
void TimeParser::AcceptWordOverflow(LexemeRange) { throw ParsingFailure(); }

// Numerals of up to four digits: the values fit an int.
void TimeParser::AcceptOneDigit(unsigned int value) {
  Take(TimeLanguage::oneDigit, static_cast<int>(value));
}
void TimeParser::AcceptTwoDigits(unsigned int value) {
  Take(TimeLanguage::twoDigits, static_cast<int>(value));
}
void TimeParser::AcceptThreeDigits(unsigned int value) {
  Take(TimeLanguage::threeDigits, static_cast<int>(value));
}
void TimeParser::AcceptFourDigits(unsigned int value) {
  Take(TimeLanguage::fourDigits, static_cast<int>(value));
}
void TimeParser::AcceptOtherNumeral() { throw ParsingFailure(); }

void TimeParser::AcceptCharacter(LexemeRange, unsigned char c) {
  switch (c) {
    case '+':
      return Take(TimeLanguage::plus);
    case ',':
      return Take(TimeLanguage::comma);
    case '-':
      return Take(TimeLanguage::minus);
    case ':':
      return Take(TimeLanguage::colon);
    default:
      throw ParsingFailure();
  }
}

void TimeParser::AcceptEnd(unsigned int) { parser_.Flush(); }

namespace {

void Parse(const TimeLanguage::TimeGrammar& grammar, ConstData text, TimeAutomaton& automaton) {
  TimeParser parser(grammar, automaton);
  TimeLexer lexer(parser);
  StartReceiveAndEnd(lexer, text);
}

void CheckDate(const TimeAutomaton& a) {
  if (!a.Date().Valid()) throw NoSuchDate();
}

void CheckTimeOfDay(const TimeAutomaton& a) {
  if (!a.Time().Valid()) throw NoSuchTimeOfDay();
}

void CheckDayOfWeek(const TimeAutomaton& a) {
  if (!a.DayMatches()) throw WrongDayOfWeek();
}

void CheckZone(const TimeAutomaton& a) {
  if (!a.ZoneSet()) throw NoTimeZone();
}

// Parsed with TheGrammar and checked for everything but the zone.
void ParseTime(ConstData text, TimeAutomaton& a) {
  Parse(TimeLanguage::TheGrammar(), text, a);
  CheckDate(a);
  CheckTimeOfDay(a);
  CheckDayOfWeek(a);
}

void ParseZonedTimeOfDay(ConstData text, TimeAutomaton& a) {
  Parse(TimeLanguage::ZonedTimeOfDayGrammar(), text, a);
  CheckTimeOfDay(a);
}

}  // namespace

TimeObject TextToTime(ConstData text) {
  TimeAutomaton a;
  ParseTime(text, a);
  CheckZone(a);
  return TimeObject(a.Date(), a.Time(), a.Zone());
}

TimeObject TextToTime(ConstData text, TimeZone zone) {
  TimeAutomaton a;
  ParseTime(text, a);
  if (!a.ZoneSet()) return TimeObject(a.Date(), a.Time(), zone);
  TimeObject t(a.Date(), a.Time(), a.Zone());
  t.SetTimeZoneWithinCalendar(zone);
  return t;
}

DateRecord TextToDate(ConstData text) {
  TimeAutomaton a;
  Parse(TimeLanguage::DateGrammar(), text, a);
  CheckDate(a);
  CheckDayOfWeek(a);
  return a.Date();
}

TimeOfDay TextToTimeOfDay(ConstData text) {
  TimeAutomaton a;
  Parse(TimeLanguage::TimeOfDayGrammar(), text, a);
  CheckTimeOfDay(a);
  return a.Time();
}

ZonedTimeOfDay TextToZonedTimeOfDay(ConstData text) {
  TimeAutomaton a;
  ParseZonedTimeOfDay(text, a);
  CheckZone(a);
  return ZonedTimeOfDay(a.Time(), a.Zone());
}

ZonedTimeOfDay TextToZonedTimeOfDay(ConstData text, TimeZone zone) {
  TimeAutomaton a;
  ParseZonedTimeOfDay(text, a);
  if (!a.ZoneSet()) return ZonedTimeOfDay(a.Time(), zone);
  ZonedTimeOfDay t(a.Time(), a.Zone());
  t.SetTimeZone(zone);
  return t;
}
