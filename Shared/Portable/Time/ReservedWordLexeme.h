// A word lexeme that looks its own words up in a token table and reports
// reserved words by their action.
#ifndef KVE_TIME_RESERVED_WORD_LEXEME_H
#define KVE_TIME_RESERVED_WORD_LEXEME_H

#include "Time/Lexer.h"
#include "Time/TokenTable.h"

template <typename Action>
// The acceptor base comes first: it must exist before WordLexeme is given it.
class ReservedWordLexeme : private WordLexemeAcceptor, public WordLexeme {
 public:
  // The table's names are matched exactly; a case-folding filter makes the
  // lookup case-insensitive for a table of lower-case names.
  ReservedWordLexeme(const ByteSet& letters, Data wordArea, ReservedWordAcceptor<Action>& acceptor,
                     TokenTable<Action> table, DataFilter* filter = nullptr)
      : WordLexeme(letters, wordArea, *this, filter), acceptor_(&acceptor), table_(table) {}

 private:
  void AcceptWord(LexemeRange range, ConstData word) override {
    if (const auto* entry = table_.LookFor(word)) {
      acceptor_->AcceptReservedWord(range, entry->action);
    } else {
      acceptor_->AcceptOrdinaryWord(range, word);
    }
  }
  void AcceptWordOverflow(LexemeRange range) override { acceptor_->AcceptWordOverflow(range); }

  ReservedWordAcceptor<Action>* acceptor_;
  TokenTable<Action> table_;
};

#endif
