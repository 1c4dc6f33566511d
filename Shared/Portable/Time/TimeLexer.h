// The lexer of the time language: letters make words looked up, case-folded,
// in the reserved-word table; digits make numerals of one to four digits;
// white space is skipped; every other byte is a character of its own.
#ifndef KVE_TIME_TIME_LEXER_H
#define KVE_TIME_TIME_LEXER_H

#include "Time/Lexer.h"
#include "Time/ReservedWordLexeme.h"
#include "Time/TimeLanguage.h"
#include "Time/TokenTable.h"

class TimeLexemeAcceptor : public ReservedWordAcceptor<TimeParsingAction>,
                           public TimeNumeralLexemeAcceptor,
                           public CharacterLexemeAcceptor,
                           public EndLexemeAcceptor {};

class TimeLexer : public Lexer {
 public:
  explicit TimeLexer(TimeLexemeAcceptor& acceptor);

  // The 54 names of days, months, zones and military zone letters, in lower
  // case, with their symbols and numbers.
  static TokenTable<TimeParsingAction> ReservedWords();

 protected:
  Lexeme& ChooseLexeme(unsigned char c) override;

 private:
  // Room for three letters: the longest reserved word. Longer words overflow.
  unsigned char wordArea_[4];
  ReservedWordLexeme<TimeParsingAction> words_;
  TimeNumeralLexeme numerals_;
  IgnoredTextLexeme blanks_;
  CharacterLexeme characters_;
};

#endif
