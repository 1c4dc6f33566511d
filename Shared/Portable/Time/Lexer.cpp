#include "Time/Lexer.h"

namespace {

// Advances in over the leading bytes of set; returns how many it passed.
unsigned int SkipMembers(const ByteSet& set, ConstBuffer& in) {
  const unsigned char* const first = in.Cursor();
  while (!in.IsEmpty() && set.Contains(*in.Cursor())) in.Advance(1);
  return static_cast<unsigned int>(in.Cursor() - first);
}

}  // namespace

void Lexer::Start() {
  current_ = nullptr;
  lexemeStart_ = 0;
  offset_ = 0;
  endAcceptor_->Reset();
}

void Lexer::Receive(ConstData chunk) {
  ConstBuffer in(chunk);
  while (!in.IsEmpty()) {
    if (current_ == nullptr) {
      current_ = &ChooseLexeme(*in.Cursor());
      lexemeStart_ = offset_;
      current_->Start(offset_);
    }
    const unsigned char* const before = in.Cursor();
    // Clear the lexeme first: if its acceptor throws, the next push must not
    // resume a lexeme that has already been reported.
    Lexeme& lexeme = *current_;
    current_ = nullptr;
    lexeme.Lex(LexemeRange(lexemeStart_, offset_), in);
    offset_ += static_cast<unsigned int>(in.Cursor() - before);
    if (in.IsEmpty()) current_ = &lexeme;  // it may go on in the next chunk
  }
}

void Lexer::ReceiveEnd() {
  if (current_ != nullptr) {
    Lexeme& lexeme = *current_;
    current_ = nullptr;
    lexeme.End(LexemeRange(lexemeStart_, offset_));
  }
  endAcceptor_->AcceptEnd(offset_);
}

void CharacterLexeme::Lex(LexemeRange consumed, ConstBuffer& in) {
  if (!consumed.IsEmpty()) return;  // its one byte came in an earlier chunk
  const unsigned char c = in.Get();
  acceptor_->AcceptCharacter(LexemeRange(consumed.end, consumed.end + 1), c);
}

void IgnoredTextLexeme::Lex(LexemeRange /*consumed*/, ConstBuffer& in) {
  SkipMembers(*skipped_, in);
}

void WordLexeme::Start(unsigned int /*offset*/) { cursor_ = area_.Start(); }

void WordLexeme::Lex(LexemeRange consumed, ConstBuffer& in) {
  const unsigned char* const first = in.Cursor();
  const unsigned int length = SkipMembers(*letters_, in);
  const ConstData letters(first, length);
  const LexemeRange range(consumed.first, consumed.end + length);
  const bool ended = !in.IsEmpty();
  if (ended && filter_ == nullptr && consumed.IsEmpty()) {
    acceptor_->AcceptWord(range, letters);
    return;
  }
  Collect(letters);
  if (ended) Report(range);
}

void WordLexeme::End(LexemeRange range) { Report(range); }

void WordLexeme::Collect(ConstData letters) {
  Buffer out(cursor_, area_.End());
  if (filter_ == nullptr) {
    ConstBuffer in(letters);
    out << in;  // copies what fits
  } else {
    // Letters past a full area are dropped: the word overflows anyway.
    ConstBuffer in(letters);
    while (!in.IsEmpty() && !out.IsFull()) (*filter_)(in, out);
  }
  cursor_ = out.Cursor();
}

void WordLexeme::Report(LexemeRange range) {
  if (filter_ != nullptr && !filter_->Flushed()) {
    Buffer out(cursor_, area_.End());
    filter_->Flush(out);
    cursor_ = out.Cursor();
  }
  if (cursor_ == area_.End()) {
    acceptor_->AcceptWordOverflow(range);
  } else {
    acceptor_->AcceptWord(range, ConstData(area_.Start(), cursor_));
  }
}

void TimeNumeralLexeme::Start(unsigned int /*offset*/) {
  value_ = 0;
  digits_ = 0;
}

void TimeNumeralLexeme::Lex(LexemeRange /*consumed*/, ConstBuffer& in) {
  // Kept in locals while the digits run: every time text has several numerals.
  unsigned int value = value_;
  unsigned int digits = digits_;
  const unsigned char* p = in.Cursor();
  const unsigned char* const end = in.End();
  for (unsigned int digit; p != end && (digit = *p - unsigned{'0'}) < 10u; ++p) {
    value = value * 10u + digit;  // wraps harmlessly past 4 digits
    if (digits < kManyDigits) ++digits;
  }
  in.Advance(static_cast<uint32_t>(p - in.Cursor()));
  value_ = value;
  digits_ = digits;
  if (!in.IsEmpty()) Deliver();
}

void TimeNumeralLexeme::End(LexemeRange /*range*/) { Deliver(); }

void TimeNumeralLexeme::Deliver() {
  switch (digits_) {
    case 1:
      acceptor_->AcceptOneDigit(value_);
      break;
    case 2:
      acceptor_->AcceptTwoDigits(value_);
      break;
    case 3:
      acceptor_->AcceptThreeDigits(value_);
      break;
    case 4:
      acceptor_->AcceptFourDigits(value_);
      break;
    default:
      acceptor_->AcceptOtherNumeral();
      break;
  }
}
