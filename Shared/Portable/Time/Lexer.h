// A lexer framework: cuts a pushed byte stream into lexemes (words, numerals,
// single characters, ignored runs) and hands each finished one to an acceptor.
//
// A lexeme may span any number of pushed chunks; it is reported once, with the
// byte offsets it covers in the whole stream. Nothing here allocates: lexemes
// work on views of the chunks, and a word that does not end inside its chunk
// is collected into a word area the owner supplies.
//
// The framework throws nothing of its own. An acceptor may throw; that ends
// the push, and the lexer must then be restarted with Start.
#ifndef KVE_TIME_LEXER_H
#define KVE_TIME_LEXER_H

#include <cstdint>

#include "Streams/DataFilter.h"
#include "Streams/DataReceiver.h"
#include "Streams/Range.h"
#include "Text/Ascii.h"
#include "Text/ConstData.h"

// Offsets of a lexeme in the pushed stream: [first, end).
using LexemeRange = Range<unsigned int>;

class EndLexemeAcceptor {
 public:
  virtual ~EndLexemeAcceptor() = default;
  // Called by Lexer::Start, before the first byte of a stream.
  virtual void Reset() {}
  // offset: the stream's total length.
  virtual void AcceptEnd(unsigned int offset) = 0;
};

class WordLexemeAcceptor {
 public:
  virtual ~WordLexemeAcceptor() = default;
  virtual void AcceptWord(LexemeRange range, ConstData word) = 0;
  // The word filled its area: it is longer than the area can report.
  virtual void AcceptWordOverflow(LexemeRange range) = 0;
};

template <typename Action>
class ReservedWordAcceptor {
 public:
  virtual ~ReservedWordAcceptor() = default;
  virtual void AcceptReservedWord(LexemeRange range, Action action) = 0;
  virtual void AcceptOrdinaryWord(LexemeRange range, ConstData word) = 0;
  virtual void AcceptWordOverflow(LexemeRange range) = 0;
};

// Numerals by digit count; leading zeros count as digits.
class TimeNumeralLexemeAcceptor {
 public:
  virtual ~TimeNumeralLexemeAcceptor() = default;
  virtual void AcceptOneDigit(unsigned int value) = 0;
  virtual void AcceptTwoDigits(unsigned int value) = 0;
  virtual void AcceptThreeDigits(unsigned int value) = 0;
  virtual void AcceptFourDigits(unsigned int value) = 0;
  // No digits (never from the lexer) or five and more.
  virtual void AcceptOtherNumeral() = 0;
};

class CharacterLexemeAcceptor {
 public:
  virtual ~CharacterLexemeAcceptor() = default;
  virtual void AcceptCharacter(LexemeRange range, unsigned char c) = 0;
};

// One kind of lexeme. The lexer calls Start when a byte opens one, Lex once
// per chunk it reaches into, and End when the stream ends inside it.
class Lexeme {
 public:
  virtual ~Lexeme() = default;
  virtual void Start(unsigned int /*offset*/) {}
  // consumed: from the lexeme's first byte to the start of this chunk's part
  // (empty on the first call). Lex advances in over the bytes that belong to
  // the lexeme; when it stops short of the chunk's end the lexeme is over and
  // has been reported. A lexeme just chosen for a byte must take that byte.
  virtual void Lex(LexemeRange consumed, ConstBuffer& in) = 0;
  // The stream ended inside the lexeme; range: all of it.
  virtual void End(LexemeRange range) = 0;
};

class Lexer : public DataReceiver {
 public:
  explicit Lexer(EndLexemeAcceptor& endAcceptor) : endAcceptor_(&endAcceptor) {}
  Lexer(const Lexer&) = delete;
  Lexer& operator=(const Lexer&) = delete;

  void Start() override;
  void Receive(ConstData chunk) override;
  void ReceiveEnd() override;
  using DataReceiver::Receive;

 protected:
  // The lexeme that a byte opens.
  virtual Lexeme& ChooseLexeme(unsigned char c) = 0;

 private:
  Lexeme* current_ = nullptr;  // null between lexemes
  unsigned int lexemeStart_ = 0;
  unsigned int offset_ = 0;  // of the next byte
  EndLexemeAcceptor* endAcceptor_;
};

// A single byte, whatever it is.
class CharacterLexeme : public Lexeme {
 public:
  explicit CharacterLexeme(CharacterLexemeAcceptor& acceptor) : acceptor_(&acceptor) {}
  void Lex(LexemeRange consumed, ConstBuffer& in) override;
  void End(LexemeRange) override {}

 private:
  CharacterLexemeAcceptor* acceptor_;
};

// A run of bytes of one set, reported to nobody.
class IgnoredTextLexeme : public Lexeme {
 public:
  explicit IgnoredTextLexeme(const ByteSet& skipped) : skipped_(&skipped) {}
  void Lex(LexemeRange consumed, ConstBuffer& in) override;
  void End(LexemeRange) override {}

 private:
  const ByteSet* skipped_;
};

// A run of letters. A word of the area's size or longer fills the area and is
// reported as an overflow, so an area of N bytes reports words of up to N - 1.
// With a filter every word passes through the area (and the filter); without
// one, a word lying inside one chunk is reported as a view of that chunk,
// whatever its length.
class WordLexeme : public Lexeme {
 public:
  // The set, the area and the filter must outlive the lexeme.
  WordLexeme(const ByteSet& letters, Data wordArea, WordLexemeAcceptor& acceptor,
             DataFilter* filter = nullptr)
      : letters_(&letters),
        area_(wordArea),
        cursor_(wordArea.Start()),
        acceptor_(&acceptor),
        filter_(filter) {}
  WordLexeme(const WordLexeme&) = delete;
  WordLexeme& operator=(const WordLexeme&) = delete;

  void Start(unsigned int offset) override;
  void Lex(LexemeRange consumed, ConstBuffer& in) override;
  void End(LexemeRange range) override;

 private:
  void Collect(ConstData letters);
  void Report(LexemeRange range);

  const ByteSet* letters_;
  Data area_;
  unsigned char* cursor_;  // end of the collected word
  WordLexemeAcceptor* acceptor_;
  DataFilter* filter_;
};

// Digits, delivered by count to the acceptor. The value is computed in 32 bits
// and is exact for the counts that are delivered with a value.
class TimeNumeralLexeme : public Lexeme {
 public:
  explicit TimeNumeralLexeme(TimeNumeralLexemeAcceptor& acceptor) : acceptor_(&acceptor) {}
  void Start(unsigned int offset) override;
  void Lex(LexemeRange consumed, ConstBuffer& in) override;
  void End(LexemeRange range) override;

 private:
  // Counting stops here: any longer numeral is just "other".
  static constexpr unsigned kManyDigits = 5;
  void Deliver();

  unsigned int value_ = 0;
  unsigned int digits_ = 0;
  TimeNumeralLexemeAcceptor* acceptor_;
};

#endif
