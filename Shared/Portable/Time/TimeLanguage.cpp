/*
 * Builds the four grammars of the time language from productions, each a semantic operation, a
 * right-side length and a left symbol, and hands each out from its own accessor. In the full
 * grammar, month and year make monthYear, then the day of the month and monthYear make date, then
 * an optional weekday and comma make datedPart. Hour, minute and seconds make time, and datedPart,
 * time and an optional zone make goal. Productions with a null operation leave their numbers on
 * the semantic stack for a later production.
 */
#include "Time/TimeLanguage.h"

#include <initializer_list>
#include <stdexcept>

namespace {

using L = TimeLanguage;
using S = TimeRPNSemantics;
using TimeGrammar = L::TimeGrammar;
using TimeProduction = Production<TimeLanguage, TimeRPNSemantics>;

// Attaches a production with its right side, whose length it must give.
void Attach(TimeGrammar& g, const TimeProduction& p, std::initializer_list<L::PartOfSpeech> side) {
  // The production is filed under the first symbol of its right side, with the rest chained after
  // it; a length other than the side's size throws logic_error while the grammar is built.
  if (p.length != side.size()) throw std::logic_error("production length");
  g.AttachProduction(*side.begin(), g.Chain(side.begin() + 1, side.end(), p));
}

// Productions shared by several grammars.
constexpr TimeProduction makeMonthYear4{nullptr, 2, L::monthYear};
constexpr TimeProduction makeMonthYear3{nullptr, 2, L::monthYear};
// Only a two-digit year runs Add1900; three- and four-digit years stay as pushed.
constexpr TimeProduction makeMonthYear2{&S::Add1900, 2, L::monthYear};
// BuildDate runs once the day of the month meets a finished monthYear, so day, month and year are
// on the stack in that order.
constexpr TimeProduction makeDate1{&S::BuildDate, 2, L::date};
constexpr TimeProduction makeDate2{&S::BuildDate, 2, L::date};
constexpr TimeProduction addMinutes1{nullptr, 3, L::hourMinute};
constexpr TimeProduction addMinutes2{nullptr, 3, L::hourMinute};
constexpr TimeProduction addSecondsToTime{&S::BuildTimeWithSeconds, 3, L::time};
constexpr TimeProduction noSecondsToTime{&S::BuildTimeWithNoSeconds, 1, L::time};

void AttachDate(TimeGrammar& g) {
  Attach(g, makeMonthYear4, {L::monthName, L::fourDigits});
  Attach(g, makeMonthYear3, {L::monthName, L::threeDigits});
  Attach(g, makeMonthYear2, {L::monthName, L::twoDigits});
  // The day of the month may have one or two digits, as in "1 Jan 1970" or "01 Jan 1970".
  Attach(g, makeDate1, {L::oneDigit, L::monthYear});
  Attach(g, makeDate2, {L::twoDigits, L::monthYear});
}

void BuildTheGrammar(TimeGrammar& g) {
  // Here the weekday check yields datedPart, not goal, because a time must follow; it runs after
  // BuildDate has built the date it tests.
  static constexpr TimeProduction checkDay{&S::CheckDay, 3, L::datedPart};
  static constexpr TimeProduction noDay{nullptr, 1, L::datedPart};
  static constexpr TimeProduction addMinutes{nullptr, 3, L::hourMinute};
  AttachDate(g);
  Attach(g, checkDay, {L::dayName, L::comma, L::date});
  Attach(g, noDay, {L::date});
  // In the full grammar the hour takes exactly two digits; only the time-of-day grammars below
  // also take one.
  Attach(g, addMinutes, {L::twoDigits, L::colon, L::twoDigits});
  Attach(g, addSecondsToTime, {L::hourMinute, L::colon, L::twoDigits});
  Attach(g, noSecondsToTime, {L::hourMinute});
  // A military zone letter sets the zone like any other zone.
  static constexpr TimeProduction plusZonedTime{&S::MakePositiveZone, 4, L::goal};
  static constexpr TimeProduction minusZonedTime{&S::MakeNegativeZone, 4, L::goal};
  static constexpr TimeProduction nameZonedTime{&S::MakeNamedZone, 3, L::goal};
  static constexpr TimeProduction milZonedTime{&S::MakeMilitaryZone, 3, L::goal};
  static constexpr TimeProduction unzonedTime{nullptr, 2, L::goal};
  // For "+0530" the four-digit numeral's value goes on the stack, and the sign chooses which zone
  // operation takes it.
  Attach(g, plusZonedTime, {L::datedPart, L::time, L::plus, L::fourDigits});
  Attach(g, minusZonedTime, {L::datedPart, L::time, L::minus, L::fourDigits});
  Attach(g, nameZonedTime, {L::datedPart, L::time, L::namedZone});
  Attach(g, milZonedTime, {L::datedPart, L::time, L::militaryZone});
  // No zone operation runs here, so the zone stays unset and the reader applies the caller's zone
  // or throws NoTimeZone.
  Attach(g, unzonedTime, {L::datedPart, L::time});
}

// The weekday productions reduce straight to goal, so nothing may follow the date.
void BuildDateGrammar(TimeGrammar& g) {
  static constexpr TimeProduction checkDay{&S::CheckDay, 3, L::goal};
  static constexpr TimeProduction noDay{nullptr, 1, L::goal};
  AttachDate(g);
  Attach(g, checkDay, {L::dayName, L::comma, L::date});
  Attach(g, noDay, {L::date});
}

void AttachHourMinute(TimeGrammar& g) {
  Attach(g, addMinutes1, {L::oneDigit, L::colon, L::twoDigits});
  Attach(g, addMinutes2, {L::twoDigits, L::colon, L::twoDigits});
}

void BuildTimeOfDayGrammar(TimeGrammar& g) {
  static constexpr TimeProduction addSeconds{&S::BuildTimeWithSeconds, 3, L::goal};
  static constexpr TimeProduction noSeconds{&S::BuildTimeWithNoSeconds, 1, L::goal};
  AttachHourMinute(g);
  Attach(g, addSeconds, {L::hourMinute, L::colon, L::twoDigits});
  Attach(g, noSeconds, {L::hourMinute});
}

void BuildZonedTimeOfDayGrammar(TimeGrammar& g) {
  AttachHourMinute(g);
  Attach(g, addSecondsToTime, {L::hourMinute, L::colon, L::twoDigits});
  Attach(g, noSecondsToTime, {L::hourMinute});
  // Each length is one less than in the full grammar, because no datedPart comes first.
  static constexpr TimeProduction plusZonedTime{&S::MakePositiveZone, 3, L::goal};
  static constexpr TimeProduction minusZonedTime{&S::MakeNegativeZone, 3, L::goal};
  static constexpr TimeProduction nameZonedTime{&S::MakeNamedZone, 2, L::goal};
  static constexpr TimeProduction milZonedTime{&S::MakeMilitaryZone, 2, L::goal};
  static constexpr TimeProduction unzonedTime{nullptr, 1, L::goal};
  Attach(g, plusZonedTime, {L::time, L::plus, L::fourDigits});
  Attach(g, minusZonedTime, {L::time, L::minus, L::fourDigits});
  Attach(g, nameZonedTime, {L::time, L::namedZone});
  Attach(g, milZonedTime, {L::time, L::militaryZone});
  Attach(g, unzonedTime, {L::time});
}

}  // namespace

const TimeGrammar& TimeLanguage::TheGrammar() {
  // A function-local static is initialized once even when several threads make the first call
  // together, and it is only read afterwards.
  static const TimeGrammar grammar(BuildTheGrammar);
  return grammar;
}

const TimeGrammar& TimeLanguage::DateGrammar() {
  static const TimeGrammar grammar(BuildDateGrammar);
  return grammar;
}

const TimeGrammar& TimeLanguage::TimeOfDayGrammar() {
  static const TimeGrammar grammar(BuildTimeOfDayGrammar);
  return grammar;
}

const TimeGrammar& TimeLanguage::ZonedTimeOfDayGrammar() {
  static const TimeGrammar grammar(BuildZonedTimeOfDayGrammar);
  return grammar;
}
