// Reading dates and times in the internet-mail layout, such as
// "Thu, 01 Jan 1970 00:00:00 +0000", "1 jan 70 12:30 GMT" or "12:30:15 EST".
//
// Day and month names and zone names are matched without regard to case;
// tokens need no white space between them where the kind of byte changes.
// A single zone letter (the military zones, "z" for GMT, no "j") sets the
// zone like any other zone.
//
// Failures, all of them DebuggableExceptions without data:
//   ParsingFailure   a word, numeral or character the language does not
//                    have, or tokens the grammar does not accept
//   StackFull        more than six numbers pending
//   NoSuchDate       a day the month does not have, or a moment that the
//                    asked-for zone would show before 0000-01-01
//   NoSuchTimeOfDay  hour 24 or more, minute or second 60 or more
//   WrongDayOfWeek   a day name that the date does not fall on
//   NoTimeZone       no zone, where one is required
#ifndef KVE_TIME_TIME_PARSER_H
#define KVE_TIME_TIME_PARSER_H

#include "Text/ConstData.h"
#include "Time/Calendar.h"
#include "Time/Parser.h"
#include "Time/TimeErrors.h"
#include "Time/TimeLanguage.h"
#include "Time/TimeLexer.h"
#include "Time/TimeObject.h"
#include "Time/TimeOfDay.h"
#include "Time/TimeZone.h"

// Feeds the tokens a TimeLexer reports to a parser over a grammar, and
// their numbers to the semantics.
class TimeParser : public TimeLexemeAcceptor {
 public:
  TimeParser(const TimeLanguage::TimeGrammar& grammar, TimeRPNSemantics& semantics)
      : parser_(grammar, semantics), semantics_(&semantics) {}

  // Empties the parser and resets the semantics (called by the lexer's Start).
  void Reset() override;
  void AcceptReservedWord(LexemeRange range, TimeParsingAction action) override;
  void AcceptOrdinaryWord(LexemeRange range, ConstData word) override;
  void AcceptWordOverflow(LexemeRange range) override;
  void AcceptOneDigit(unsigned int value) override;
  void AcceptTwoDigits(unsigned int value) override;
  void AcceptThreeDigits(unsigned int value) override;
  void AcceptFourDigits(unsigned int value) override;
  void AcceptOtherNumeral() override;
  void AcceptCharacter(LexemeRange range, unsigned char c) override;
  void AcceptEnd(unsigned int offset) override;

  bool Accepted() const { return parser_.Accepted(); }

 private:
  void Take(TimeLanguage::PartOfSpeech symbol);
  void Take(TimeLanguage::PartOfSpeech symbol, int value);

  Parser<TimeLanguage, TimeRPNSemantics> parser_;
  TimeRPNSemantics* semantics_;
};

// A full date and time with its zone; NoTimeZone when the text has none.
TimeObject TextToTime(ConstData text);
// With a zone in the text, that moment shown in zone (NoSuchDate when it
// would show before the calendar's first day); without one, the date and time
// taken as local time in zone.
TimeObject TextToTime(ConstData text, TimeZone zone);
// A date, with or without a day name.
DateRecord TextToDate(ConstData text);
// "h:mm", "hh:mm" or either with ":ss".
TimeOfDay TextToTimeOfDay(ConstData text);
// A time of day and its zone; NoTimeZone when the text has none.
ZonedTimeOfDay TextToZonedTimeOfDay(ConstData text);
// With a zone in the text, that time shown in zone; without one, the time in
// zone.
ZonedTimeOfDay TextToZonedTimeOfDay(ConstData text, TimeZone zone);

#endif
