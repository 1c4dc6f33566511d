/*
 * Splits time text into tokens by the class of a byte and hands them to the acceptor. Letters are
 * folded to lower case and looked up in the reserved-word table, digits become numerals, white
 * space is dropped, and any other byte stands alone. The parser's common-layout path uses the same
 * table directly.
 */
#include "Time/TimeLexer.h"

#include <iterator>

#include "Streams/CaseFilters.h"
#include "Text/Ascii.h"

// The word lexeme gathers letters into wordArea_ and passes them through the lower-case filter, so
// "JAN" and "Jan" both find the entry "jan".
TimeLexer::TimeLexer(TimeLexemeAcceptor& acceptor)
    : Lexer(acceptor),
      words_(Ascii::Alphabetic(), Data(wordArea_, sizeof wordArea_), acceptor, ReservedWords(),
             &Ascii::LowerCase()),
      numerals_(acceptor),
      blanks_(Ascii::WhiteSpace()),
      characters_(acceptor) {}

// Values follow the symbol: weekdays count from Sunday 0, months from January 1, and zones give
// seconds east, e.g. "edt" is -14400, four hours west. The letters a to m except j are whole hours
// east, 3600 to 43200, n to y are hours west, and z is zero. j has no entry, so it is read as an
// ordinary word. Entries must be lower case and kept in byte order for the halving search: "apr"
// sorts after "a", and "ut" after "u".
TokenTable<TimeParsingAction> TimeLexer::ReservedWords() {
  // Sorted by name, for the halving search.
  static const TokenTableEntry<TimeParsingAction> words[] = {
      {ConstCString("a"), {TimeLanguage::militaryZone, 3600}},
      {ConstCString("apr"), {TimeLanguage::monthName, 4}},
      {ConstCString("aug"), {TimeLanguage::monthName, 8}},
      {ConstCString("b"), {TimeLanguage::militaryZone, 7200}},
      {ConstCString("c"), {TimeLanguage::militaryZone, 10800}},
      {ConstCString("cdt"), {TimeLanguage::namedZone, -18000}},
      {ConstCString("cst"), {TimeLanguage::namedZone, -21600}},
      {ConstCString("d"), {TimeLanguage::militaryZone, 14400}},
      {ConstCString("dec"), {TimeLanguage::monthName, 12}},
      {ConstCString("e"), {TimeLanguage::militaryZone, 18000}},
      {ConstCString("edt"), {TimeLanguage::namedZone, -14400}},
      {ConstCString("est"), {TimeLanguage::namedZone, -18000}},
      {ConstCString("f"), {TimeLanguage::militaryZone, 21600}},
      {ConstCString("feb"), {TimeLanguage::monthName, 2}},
      {ConstCString("fri"), {TimeLanguage::dayName, 5}},
      {ConstCString("g"), {TimeLanguage::militaryZone, 25200}},
      {ConstCString("gmt"), {TimeLanguage::namedZone, 0}},
      {ConstCString("h"), {TimeLanguage::militaryZone, 28800}},
      {ConstCString("i"), {TimeLanguage::militaryZone, 32400}},
      {ConstCString("jan"), {TimeLanguage::monthName, 1}},
      {ConstCString("jul"), {TimeLanguage::monthName, 7}},
      {ConstCString("jun"), {TimeLanguage::monthName, 6}},
      {ConstCString("k"), {TimeLanguage::militaryZone, 36000}},
      {ConstCString("l"), {TimeLanguage::militaryZone, 39600}},
      {ConstCString("m"), {TimeLanguage::militaryZone, 43200}},
      {ConstCString("mar"), {TimeLanguage::monthName, 3}},
      {ConstCString("may"), {TimeLanguage::monthName, 5}},
      {ConstCString("mdt"), {TimeLanguage::namedZone, -21600}},
      {ConstCString("mon"), {TimeLanguage::dayName, 1}},
      {ConstCString("mst"), {TimeLanguage::namedZone, -25200}},
      {ConstCString("n"), {TimeLanguage::militaryZone, -3600}},
      {ConstCString("nov"), {TimeLanguage::monthName, 11}},
      {ConstCString("o"), {TimeLanguage::militaryZone, -7200}},
      {ConstCString("oct"), {TimeLanguage::monthName, 10}},
      {ConstCString("p"), {TimeLanguage::militaryZone, -10800}},
      {ConstCString("pdt"), {TimeLanguage::namedZone, -25200}},
      {ConstCString("pst"), {TimeLanguage::namedZone, -28800}},
      {ConstCString("q"), {TimeLanguage::militaryZone, -14400}},
      {ConstCString("r"), {TimeLanguage::militaryZone, -18000}},
      {ConstCString("s"), {TimeLanguage::militaryZone, -21600}},
      {ConstCString("sat"), {TimeLanguage::dayName, 6}},
      {ConstCString("sep"), {TimeLanguage::monthName, 9}},
      {ConstCString("sun"), {TimeLanguage::dayName, 0}},
      {ConstCString("t"), {TimeLanguage::militaryZone, -25200}},
      {ConstCString("thu"), {TimeLanguage::dayName, 4}},
      {ConstCString("tue"), {TimeLanguage::dayName, 2}},
      {ConstCString("u"), {TimeLanguage::militaryZone, -28800}},
      {ConstCString("ut"), {TimeLanguage::namedZone, 0}},
      {ConstCString("v"), {TimeLanguage::militaryZone, -32400}},
      {ConstCString("w"), {TimeLanguage::militaryZone, -36000}},
      {ConstCString("wed"), {TimeLanguage::dayName, 3}},
      {ConstCString("x"), {TimeLanguage::militaryZone, -39600}},
      {ConstCString("y"), {TimeLanguage::militaryZone, -43200}},
      {ConstCString("z"), {TimeLanguage::militaryZone, 0}},
  };
  // The entries live in a function-local static array, built once; each call makes a table over
  // its whole range.
  return TokenTable<TimeParsingAction>(std::begin(words), std::end(words));
}

// Chooses by a single byte, testing white space first; any byte in none of the three classes goes
// to the one-character lexeme, which the parser accepts only as '+', ',', '-' or ':'.
Lexeme& TimeLexer::ChooseLexeme(unsigned char c) {
  if (Ascii::WhiteSpace().Contains(c)) return blanks_;
  if (Ascii::Alphabetic().Contains(c)) return words_;
  if (Ascii::Numeric().Contains(c)) return numerals_;
  return characters_;
}
