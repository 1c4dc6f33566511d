#include "Time/TimeParser.h"

#include <cstdint>

#include "Streams/DataReceiver.h"
#include "Text/Ascii.h"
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

// The layout our own writer puts out, and by far the most common one. 'A'
// stands for a letter, '0' for a digit, '+' for either sign; every other byte
// for itself.
constexpr char kCommonLayout[] = "Aaa, 00 Aaa 0000 00:00:00 +0000";
constexpr uint32_t kCommonLayoutLength = sizeof kCommonLayout - 1;

bool HasCommonLayout(ConstData text) {
  if (text.Length() != kCommonLayoutLength) return false;
  for (uint32_t i = 0; i < kCommonLayoutLength; ++i) {
    const unsigned char c = text[i];
    bool fits = false;
    switch (kCommonLayout[i]) {
      case 'A':
      case 'a':
        fits = Ascii::Alphabetic().Contains(c);
        break;
      case '0':
        fits = Ascii::Numeric().Contains(c);
        break;
      case '+':
        fits = c == '+' || c == '-';
        break;
      default:
        fits = c == static_cast<unsigned char>(kCommonLayout[i]);
        break;
    }
    if (!fits) return false;
  }
  return true;
}

int DigitsAt(ConstData text, uint32_t at, uint32_t count) {
  int value = 0;
  for (uint32_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

// The reserved word of three letters at at when it is a part, else null.
const TimeParsingAction* WordAt(ConstData text, uint32_t at, TimeLanguage::PartOfSpeech part) {
  static const TokenTable<TimeParsingAction> words = TimeLexer::ReservedWords();
  const unsigned char lower[3] = {Ascii::lowercaseTable[text[at]],
                                  Ascii::lowercaseTable[text[at + 1]],
                                  Ascii::lowercaseTable[text[at + 2]]};
  const auto* entry = words.LookFor(ConstData(lower, sizeof lower));
  return entry != nullptr && entry->action.partOfSpeech == part ? &entry->action : nullptr;
}

// A text in the common layout skips the lexer and the parser, whose dispatch
// per byte and per token costs far more than the text's few fields: its
// fields go to the automaton as the grammar's productions would hand them on,
// the same operations in the same order, so that it ends in the same state.
// False, with the automaton untouched, for any other text.
bool ParseCommonLayout(ConstData text, TimeAutomaton& a) {
  if (!HasCommonLayout(text)) return false;
  const TimeParsingAction* day = WordAt(text, 0, TimeLanguage::dayName);
  const TimeParsingAction* month = WordAt(text, 8, TimeLanguage::monthName);
  if (day == nullptr || month == nullptr) return false;
  a.Reset();
  // dayName comma (twoDigits (monthName fourDigits))
  a.PushNumber(day->value);
  a.PushNumber(DigitsAt(text, 5, 2));
  a.PushNumber(month->value);
  a.PushNumber(DigitsAt(text, 12, 4));
  a.BuildDate();
  a.CheckDay();
  // ((twoDigits colon twoDigits) colon twoDigits)
  a.PushNumber(DigitsAt(text, 17, 2));
  a.PushNumber(DigitsAt(text, 20, 2));
  a.PushNumber(DigitsAt(text, 23, 2));
  a.BuildTimeWithSeconds();
  // sign fourDigits
  a.PushNumber(DigitsAt(text, 27, 4));
  if (text[26] == '+') {
    a.MakePositiveZone();
  } else {
    a.MakeNegativeZone();
  }
  return true;
}

// Parsed with TheGrammar and checked for everything but the zone.
void ParseTime(ConstData text, TimeAutomaton& a) {
  if (!ParseCommonLayout(text, a)) Parse(TimeLanguage::TheGrammar(), text, a);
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
