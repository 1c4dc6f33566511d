/*
 * Checks the lexer framework end to end: a recording acceptor turns every report into one text
 * line, and a small lexer sends blanks, letters, digits and every other byte to the stock lexemes.
 * Most cases run over every chunking of an input and must give the same lines, so a lexeme that
 * spans chunks is reported once, with its offsets in the whole stream. Further tests contrast
 * words taken straight from a chunk with words collected into the area, cover restarting after an
 * abandoned lexeme or a throwing acceptor, and check exact token table lookup.
 */
#include "Time/Lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Streams/CaseFilters.h"
#include "Time/ReservedWordLexeme.h"
#include "Time/TokenTable.h"
#include "testing/Chunkings.h"

namespace {

using Events = std::vector<std::string>;

// Formats a range as first-end, so the comma in "ab,c" prints as 2-3.
std::string Span(LexemeRange range) {
  return std::to_string(range.first) + "-" + std::to_string(range.end);
}

// Writes down every report as one line.
class RecordingAcceptor : public ReservedWordAcceptor<int>,
                          public WordLexemeAcceptor,
                          public TimeNumeralLexemeAcceptor,
                          public CharacterLexemeAcceptor,
                          public EndLexemeAcceptor {
 public:
  void AcceptReservedWord(LexemeRange range, int action) override {
    events.push_back("reserved " + Span(range) + " " + std::to_string(action));
  }
  void AcceptOrdinaryWord(LexemeRange range, ConstData word) override {
    events.push_back("ordinary " + Span(range) + " " + MakeString(word));
  }
  void AcceptWord(LexemeRange range, ConstData word) override {
    events.push_back("word " + Span(range) + " " + MakeString(word));
  }
  void AcceptWordOverflow(LexemeRange range) override {
    events.push_back("overflow " + Span(range));
  }
  void AcceptOneDigit(unsigned int v) override { events.push_back("1d " + std::to_string(v)); }
  void AcceptTwoDigits(unsigned int v) override { events.push_back("2d " + std::to_string(v)); }
  void AcceptThreeDigits(unsigned int v) override { events.push_back("3d " + std::to_string(v)); }
  void AcceptFourDigits(unsigned int v) override { events.push_back("4d " + std::to_string(v)); }
  void AcceptOtherNumeral() override { events.push_back("other numeral"); }
  void AcceptCharacter(LexemeRange range, unsigned char c) override {
    events.push_back("char " + Span(range) + " " + std::string(1, static_cast<char>(c)));
  }
  void Reset() override { events.push_back("reset"); }
  void AcceptEnd(unsigned int offset) override {
    events.push_back("end " + std::to_string(offset));
  }

  Events events;
};

// The names b, ba and bab share prefixes, so a lookup must tell a word apart from its own prefixes
// and extensions.
const TokenTableEntry<int> kWords[] = {
    {ConstCString("ab"), 1},  {ConstCString("b"), 2}, {ConstCString("ba"), 3},
    {ConstCString("bab"), 4}, {ConstCString("c"), 5},
};

// Words through a 4-byte area and a case-lowering filter, as the time
// lexer has them; or, with plainWords, through a bare word lexeme.
class TestLexer : public Lexer {
 public:
  // Both word lexemes share the one 4-byte area; only the lexeme that plainWords selects ever
  // runs, so the two never collect into it at the same time.
  TestLexer(RecordingAcceptor& acceptor, bool plainWords)
      : Lexer(acceptor),
        plainWords_(plainWords),
        reserved_(Ascii::Alphabetic(), Data(area_, 4u), acceptor,
                  TokenTable<int>(std::begin(kWords), std::end(kWords)), &Ascii::LowerCase()),
        plain_(Ascii::Alphabetic(), Data(area_, 4u), acceptor),
        numeral_(acceptor),
        blanks_(Ascii::WhiteSpace()),
        character_(acceptor) {}

 protected:
  // Blanks are tested first and the single character is the fallback, so every byte opens some
  // lexeme, a comma or a high byte included.
  Lexeme& ChooseLexeme(unsigned char c) override {
    if (Ascii::WhiteSpace().Contains(c)) return blanks_;
    if (Ascii::Alphabetic().Contains(c)) {
      if (plainWords_) return plain_;
      return reserved_;
    }
    if (Ascii::Numeric().Contains(c)) return numeral_;
    return character_;
  }

 private:
  bool plainWords_;
  unsigned char area_[4];
  ReservedWordLexeme<int> reserved_;
  WordLexeme plain_;
  TimeNumeralLexeme numeral_;
  IgnoredTextLexeme blanks_;
  CharacterLexeme character_;
};

// Each call builds a fresh acceptor and lexer, so every event list begins with the reset that
// Start reports.
Events Lex(const Chunking& chunking, bool plainWords = false) {
  RecordingAcceptor acceptor;
  TestLexer lexer(acceptor, plainWords);
  StartReceiveAndEnd(lexer, chunking.Rope());
  return acceptor.events;
}

TEST(LexerTest, CutsTheSameLexemesHoweverTheStreamIsCut) {
  struct Case {
    std::string input;
    Events events;
  } cases[] = {
      {"", {"reset", "end 0"}},
      {"  \t\r\n", {"reset", "end 5"}},
      {"BaB", {"reset", "reserved 0-3 4", "end 3"}},
      {"ab,c", {"reset", "reserved 0-2 1", "char 2-3 ,", "reserved 3-4 5", "end 4"}},
      {"xyz", {"reset", "ordinary 0-3 xyz", "end 3"}},
      {"abcd babab", {"reset", "overflow 0-4", "overflow 5-10", "end 10"}},
      {"7 07 123 0000 12345 99999999999",
       {"reset", "1d 7", "2d 7", "3d 123", "4d 0", "other numeral", "other numeral", "end 31"}},
      {"12ab::", {"reset", "2d 12", "reserved 2-4 1", "char 4-5 :", "char 5-6 :", "end 6"}},
      {"\xff-+", {"reset", "char 0-1 \xff", "char 1-2 -", "char 2-3 +", "end 3"}},
  };
  // Worked cases: BaB is lowered to bab, action 4; in "abcd babab" both words have 4 or more
  // letters, the area's size, so both overflow; 07 counts as two digits with value 7, while 12345
  // has five and is other; the final end offset is the stream's length, 31.
  for (const Case& c : cases) {
    // The chunking's label is traced so that a failure shows which cut of the input broke.
    for (const Chunking& chunking : Chunkings(ConstData(c.input))) {
      SCOPED_TRACE(testing::PrintToString(c.input) + " " + chunking.label);
      EXPECT_EQ(Lex(chunking), c.events);
    }
  }
}

TEST(LexerTest, AWordWithoutAFilterIsAViewOfItsChunkWhenItEndsThere) {
  const std::string input = "abcdefg h";
  // Inside one chunk the word comes straight from it, whatever its length.
  EXPECT_EQ(Lex(Chunking{"whole", {ConstData(input)}}, true),
            (Events{"reset", "word 0-7 abcdefg", "word 8-9 h", "end 9"}));
  // Across chunks it is collected, and a long one overflows the area.
  const ConstData whole(input);
  // Cut after 2 bytes, the 7 letters must be collected, and at 4 or more they overflow the area;
  // the range still covers 0-7.
  EXPECT_EQ(Lex(Chunking{"2|", {whole.Prefix(2), whole.DropPrefix(2)}}, true),
            (Events{"reset", "overflow 0-7", "word 8-9 h", "end 9"}));
  EXPECT_EQ(Lex(Chunking{"1|", {whole.Prefix(1), whole.DropPrefix(1)}}, true),
            (Events{"reset", "overflow 0-7", "word 8-9 h", "end 9"}));
  const ConstData shortWord("Ab ");
  // Ab is collected across the cut but has only 2 letters, fewer than the area's 4, and with no
  // filter it keeps its capital.
  EXPECT_EQ(Lex(Chunking{"1|", {shortWord.Prefix(1), shortWord.DropPrefix(1)}}, true),
            (Events{"reset", "word 0-2 Ab", "end 3"}));
}

TEST(LexerTest, StartAbandonsALexemeAndCountsAgainFromZero) {
  RecordingAcceptor acceptor;
  TestLexer lexer(acceptor, false);
  lexer.Start();
  // The word ba is still open when Start runs again: it is dropped unreported, and offsets count
  // from 0 again, so the next b spans 0-1 and carries action 2.
  lexer.Receive(ConstData("12 ba"));  // "ba" left open
  lexer.Start();
  lexer.Receive(ConstData("b"));
  lexer.ReceiveEnd();
  EXPECT_EQ(acceptor.events, (Events{"reset", "2d 12", "reset", "reserved 0-1 2", "end 1"}));
}

class ThrowingOnCharacter : public RecordingAcceptor {
 public:
  void AcceptCharacter(LexemeRange, unsigned char) override { throw 1; }
};

TEST(LexerTest, AnAcceptorThatThrowsEndsThePushAndARestartRecovers) {
  ThrowingOnCharacter acceptor;
  TestLexer lexer(acceptor, false);
  lexer.Start();
  // The word ab is reported when the comma ends it; the comma's own report then throws out of
  // Receive.
  EXPECT_THROW(lexer.Receive(ConstData("ab,")), int);
  // Restarting clears the state the throw left behind, and c is lexed from offset 0.
  lexer.Start();
  lexer.Receive(ConstData("c"));
  lexer.ReceiveEnd();
  EXPECT_EQ(acceptor.events,
            (Events{"reset", "reserved 0-2 1", "reset", "reserved 0-1 5", "end 1"}));
}

TEST(TokenTableTest, FindsEveryNameAndNothingElse) {
  const TokenTable<int> table(std::begin(kWords), std::end(kWords));
  for (const auto& entry : kWords) {
    SCOPED_TRACE(entry.name.Text());
    const auto* found = table.LookFor(ConstData(entry.name.Text()));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->action, entry.action);
  }
  // Prefixes, extensions and upper-case forms are all absent: the table matches exactly, and case
  // folding is left to the filter.
  for (const char* absent : {"", "a", "abc", "bb", "baa", "d", "B", "AB"}) {
    SCOPED_TRACE(absent);
    EXPECT_EQ(table.LookFor(ConstData(absent)), nullptr);
  }
  const std::string withNul("b\0", 2);
  // The trailing zero byte makes the word 2 bytes long, so it does not match b.
  EXPECT_EQ(table.LookFor(ConstData(withNul)), nullptr);
  // A table built over no entries finds nothing.
  EXPECT_EQ(TokenTable<int>(kWords, kWords).LookFor(ConstData("b")), nullptr);
}

}  // namespace
