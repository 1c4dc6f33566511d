/*
 * Implements the three groups declared in Numeral.h: Numeral, which renders an integer backwards
 * into its own inline area; the zero-padded makers, which build digits in a scratch buffer and
 * return them in a fixed-capacity value; and the readers. A Numeral goes through Render (sign and
 * magnitude), then WriteDigits (digits from the end of the area leftwards), then Frame (sign and
 * length byte in front). Each reader is built on ParseUnsigned: the narrowed and signed forms
 * check range on top of it, and ReadOrThrow and ReadOrDefault turn its result code into an
 * exception or a fallback value.
 */
#include "Text/Numeral.h"

#include <cstring>
#include <limits>

#include "Text/Ascii.h"
#include "Text/CheckedArithmetic.h"

// ---- Numeral

template <typename T>
void Numeral::Render(T value, unsigned int base) {
  // Starting at the end of the area means no digits yet, because WriteDigits always writes in
  // front of start_.
  start_ = AreaEnd();
  sign_ = Sign(value);
  // negative_ decides whether Frame and TextStart include the sign byte; for zero and positive
  // values the sign character is stored but is never part of the text.
  negative_ = sign_ == '-';
  // Unsigned negation gives the magnitude exactly, the most negative value
  // of every type included.
  const unsigned long long bits = static_cast<unsigned long long>(value);
  // Example: signed char -128 widens to 2^64 - 128, and 0 - that wraps to 128. Unsigned types
  // never set negative_, so their bits pass through as they are.
  const unsigned long long magnitude = negative_ ? 0ull - bits : bits;
  // Types of 32 bits or fewer use the 32-bit digit loop; even the magnitude 2^31 of the most
  // negative int fits in uint32_t.
  if constexpr (sizeof(T) <= sizeof(uint32_t)) {
    MakeDigits(static_cast<uint32_t>(magnitude), base);
  } else {
    MakeDigits64(magnitude, base);
  }
}

Numeral::Numeral(signed char value, unsigned int base) { Render(value, base); }
Numeral::Numeral(unsigned char value, unsigned int base) { Render(value, base); }
Numeral::Numeral(short value, unsigned int base) { Render(value, base); }
Numeral::Numeral(unsigned short value, unsigned int base) { Render(value, base); }
Numeral::Numeral(int value, unsigned int base) { Render(value, base); }
Numeral::Numeral(unsigned int value, unsigned int base) { Render(value, base); }
Numeral::Numeral(long value, unsigned int base) { Render(value, base); }
Numeral::Numeral(unsigned long value, unsigned int base) { Render(value, base); }
Numeral::Numeral(long long value, unsigned int base) { Render(value, base); }
Numeral::Numeral(unsigned long long value, unsigned int base) { Render(value, base); }

// Delegates to assignment, which copies the whole area and rebases start_, so the default start_
// is overwritten.
Numeral::Numeral(const Numeral& other) { *this = other; }

Numeral& Numeral::operator=(const Numeral& other) {
  // The whole fixed area is copied, then start_ is moved by the same offset into this object's
  // area. For "-5" the offset is 65, with the sign at 64 and the length byte at 63. Copying the
  // pointer itself would leave it pointing into the other object's area.
  std::memcpy(characters_, other.characters_, kAreaSize);
  start_ = characters_ + (other.start_ - other.characters_);
  sign_ = other.sign_;
  negative_ = other.negative_;
  return *this;
}

template <typename V>
void Numeral::WriteDigits(V value, unsigned int base) {
  // Base 0 would divide by zero, and base 1 would loop forever because value / 1 never reaches 0.
  if (base < 2) throw DataOverflow();
  // Saved so that an overflow can put start_ back where it was before this call.
  unsigned char* const before = start_;
  do {
    // The digits may take at most the last 64 bytes, which keeps two bytes in front for the sign
    // and the length byte. The check runs before each write, so 64 binary ones fit exactly and a
    // 65th digit throws. Digits already written may cover the old sign and length byte, which is
    // why Frame runs again after start_ is restored.
    if (start_ == AreaEnd() - kMaxDigits) {
      start_ = before;
      Frame();
      throw DataOverflow();
    }
    *--start_ = static_cast<unsigned char>(Digit(static_cast<unsigned int>(value % base)));
    value /= base;
  } while (value != 0);
  Frame();
}

void Numeral::MakeDigits(uint32_t value, unsigned int base) { WriteDigits(value, base); }
void Numeral::MakeDigits64(uint64_t value, unsigned int base) { WriteDigits(value, base); }

void Numeral::PadTo(unsigned int width) {
  // Checked before any write, so an over-wide pad changes nothing; 64 is the most the digit area
  // holds.
  if (width > kMaxDigits) throw DataOverflow();
  unsigned char* const first = AreaEnd() - width;
  while (start_ > first) *--start_ = '0';
  Frame();
}

// Writes the sign just before the digits when the value is negative, then the length byte (sign
// plus digits, at most 65) just before that. Because the digits never start before offset 2,
// text[-1] always stays inside the area.
void Numeral::Frame() {
  unsigned char* text = start_;
  if (negative_) *--text = static_cast<unsigned char>(sign_);
  text[-1] = static_cast<unsigned char>(AreaEnd() - text);
}

// The text runs from the sign (or the first digit) to the end of the area.
Numeral::operator ConstData() const { return ConstData(TextStart(), AreaEnd()); }

// Points at the length byte that Frame keeps just before TextStart, so the value read there counts
// the characters that follow.
Numeral::operator const unsigned char*() const { return TextStart() - 1; }

Numeral::operator USAsciiString() const { return USAsciiString(static_cast<ConstData>(*this)); }

// ---- Zero-padded makers

namespace {

// Writes the digits of value right-aligned into Positions places, moving left
// while the value has digits left or the padding is not yet reached. Base 16
// compiles to a mask and a shift.
template <uint32_t Positions, unsigned Base>
ConstDataOfCapacity<Positions> MakePadded(uint64_t value, unsigned int minDigits) {
  // Rejects padding wider than the scratch buffer; 20 decimal or 16 hex places are enough for any
  // 64-bit value without padding.
  if (minDigits > Positions) throw ConstDataCapacityExceeded();
  // The do-while below always writes at least one digit, so zero with no padding has to return the
  // empty text here.
  if (value == 0 && minDigits == 0) return ConstDataOfCapacity<Positions>();
  unsigned char scratch[Positions];
  unsigned char* const end = scratch + Positions;
  unsigned char* const stop = end - minDigits;
  unsigned char* position = end;
  bool moreDigits;
  do {
    // Set before the division: it is true when a more significant digit remains. Example 10/0:
    // writes '0' with moreDigits true, then '1' with it false, then stops because position is
    // already left of stop, which equals end. Example 7/3: writes '7', then two more '0's (0 % 10)
    // until position reaches end - 3.
    moreDigits = value >= Base;
    *--position = static_cast<unsigned char>(Ascii::HexDigit(static_cast<unsigned>(value % Base)));
    value /= Base;
  } while (moreDigits || position > stop);
  return ConstDataOfCapacity<Positions>(ConstData(position, end));
}

}  // namespace

ConstDataOfCapacity<20> MakeAsciiDecimalNumeral64(uint64_t value, unsigned int minDigits) {
  return MakePadded<20, 10>(value, minDigits);
}

ConstDataOfCapacity<10> MakeAsciiDecimalNumeral(uint32_t value, unsigned int minDigits) {
  // Built through the 64-bit maker, which accepts up to 20 places; the narrower capacity 10 of the
  // result rejects wider padding, as the tests expect.
  return ConstDataOfCapacity<10>(ConstData(MakeAsciiDecimalNumeral64(value, minDigits)));
}

ConstDataOfCapacity<21> MakeAsciiSignedDecimalNumeral64(int64_t value, unsigned int minDigits) {
  const uint64_t bits = static_cast<uint64_t>(value);
  const ConstDataOfCapacity<20> digits =
      MakeAsciiDecimalNumeral64(value < 0 ? 0 - bits : bits, minDigits);
  if (value >= 0) return ConstDataOfCapacity<21>(ConstData(digits));
  // The sign is joined in front of the digits, so 21 = one sign byte plus 20 digits. For the
  // 32-bit form, -5 padded to 10 makes 11 bytes and fits its capacity of 11, while padding to 11
  // makes 12 and throws.
  const ConstData pieces[] = {ConstData("-"), digits};
  return ConstDataOfCapacity<21>(ConstDataRopeReference(pieces));
}

ConstDataOfCapacity<11> MakeAsciiSignedDecimalNumeral(int32_t value, unsigned int minDigits) {
  return ConstDataOfCapacity<11>(ConstData(MakeAsciiSignedDecimalNumeral64(value, minDigits)));
}

ConstDataOfCapacity<16> MakeAsciiHexNumeral64(uint64_t value, unsigned int minDigits) {
  return MakePadded<16, 16>(value, minDigits);
}

ConstDataOfCapacity<8> MakeAsciiHexNumeral(uint32_t value, unsigned int minDigits) {
  return ConstDataOfCapacity<8>(ConstData(MakeAsciiHexNumeral64(value, minDigits)));
}

std::string MakeErrorString(unsigned int code) {
  // minDigits 1 so that code 0 prints "0" rather than the empty text.
  return "Unknown error: " + MakeString(MakeAsciiDecimalNumeral(code, 1));
}

// ---- Readers

namespace {

using Result = ReadNumeralResult::Value;

// The base parser of every reader. Overflow is tested before the byte is, so
// an over-long text is too large even when a non-digit follows.
template <unsigned long long Base>
Result ParseUnsigned(ConstData text, const ByteSet& digits, unsigned long long& value) {
  // value is zeroed only after the empty check; on a later failure it holds the partial value read
  // so far.
  if (text.IsEmpty()) return ReadNumeralResult::notANumeral;
  value = 0;
  for (const unsigned char* p = text.Start(); p != text.End(); ++p) {
    const unsigned char c = *p;
    // The multiply is checked before the byte is looked at. In "1844674407370955162x" the 19
    // digits times 10 already exceed 2^64 - 1, so the result is tooLarge and the x is never
    // judged. Leading zeros keep value at 0 and never overflow.
    if (!CanMultiply(value, Base)) return ReadNumeralResult::tooLarge;
    value *= Base;
    if (!digits.Contains(c)) return ReadNumeralResult::notANumeral;
    // The byte has already passed the digit set, so the hex value function is only given digits
    // that belong to the base.
    const unsigned long long digit = Ascii::HexDigitValue(c);
    // Example: after 19 digits of "18446744073709551616" the value times 10 is
    // 18446744073709551610, which fits; adding 6 would pass 2^64 - 1, so the result is tooLarge,
    // while a final 5 gives exactly 2^64 - 1.
    if (!CanAdd(value, digit)) return ReadNumeralResult::tooLarge;
    value += digit;
  }
  return ReadNumeralResult::success;
}

// Reads through the 64-bit form and narrows, touching the output only on success.
template <typename Wide, typename Narrow>
Result ReadNarrowed(Result (*tryRead)(ConstData, Wide&), ConstData text, Narrow& value) {
  Wide wide = 0;
  const Result result = tryRead(text, wide);
  if (result != ReadNumeralResult::success) return result;
  // Narrow and widen back again: 4294967296 becomes 0 as unsigned int, which differs from the wide
  // value, so the result is tooLarge. value is written only after this check passes.
  const Narrow narrow = static_cast<Narrow>(wide);
  if (static_cast<Wide>(narrow) != wide) return ReadNumeralResult::tooLarge;
  value = narrow;
  return ReadNumeralResult::success;
}

template <typename T>
T ReadOrThrow(Result (*tryRead)(ConstData, T&), ConstData text) {
  T value{};
  // tooLarge leaves the switch and reaches the throw below, and so does any other result value.
  switch (tryRead(text, value)) {
    case ReadNumeralResult::success:
      return value;
    case ReadNumeralResult::notANumeral:
      throw NotANumeral();
    case ReadNumeralResult::tooLarge:
      break;
  }
  throw NumeralTooLarge();
}

template <typename T>
T ReadOrDefault(Result (*tryRead)(ConstData, T&), ConstData text, T fallback) {
  T value{};
  // The value is a local, so partial values from a failed read never reach the caller.
  return tryRead(text, value) == ReadNumeralResult::success ? value : fallback;
}

}  // namespace

Result TryReadAsciiDecimalNumeral(ConstData text, unsigned long long& value) {
  return ParseUnsigned<10>(text, Ascii::Numeric(), value);
}

Result TryReadAsciiDecimalNumeral(ConstData text, unsigned int& value) {
  return ReadNarrowed<unsigned long long>(TryReadAsciiDecimalNumeral, text, value);
}

Result TryReadAsciiDecimalNumeral(ConstData text, long long& value) {
  if (text.IsEmpty()) return ReadNumeralResult::notANumeral;
  // Only one sign byte is removed: "+-5" leaves "-5" and "-" leaves the empty text, and
  // ParseUnsigned rejects both as notANumeral.
  const bool negative = text[0] == '-';
  const ConstData digits = negative || text[0] == '+' ? text.DropPrefix(1) : text;
  unsigned long long magnitude = 0;
  const Result result = TryReadAsciiDecimalNumeral(digits, magnitude);
  if (result != ReadNumeralResult::success) return result;
  constexpr unsigned long long largest = std::numeric_limits<long long>::max();
  // A negative value may be one larger, so 9223372036854775808 is accepted only after '-'.
  if (magnitude > largest + (negative ? 1 : 0)) return ReadNumeralResult::tooLarge;
  // Negated in unsigned arithmetic so that 2^63 becomes the most negative value.
  value = static_cast<long long>(negative ? 0ull - magnitude : magnitude);
  return ReadNumeralResult::success;
}

Result TryReadAsciiDecimalNumeral(ConstData text, int& value) {
  // Goes through the 64-bit signed reader, so the int form also accepts '+', '-' and "-0".
  return ReadNarrowed<long long>(TryReadAsciiDecimalNumeral, text, value);
}

Result TryReadAsciiHexNumeral(ConstData text, unsigned long long& value) {
  return ParseUnsigned<16>(text, Ascii::HexDigits(), value);
}

Result TryReadAsciiHexNumeral(ConstData text, unsigned int& value) {
  return ReadNarrowed<unsigned long long>(TryReadAsciiHexNumeral, text, value);
}

// The explicit template argument fixes the pointer type, and that is what picks the matching
// overload of the overloaded reader name.
unsigned long long ReadAsciiDecimalNumeral64(ConstData text) {
  return ReadOrThrow<unsigned long long>(TryReadAsciiDecimalNumeral, text);
}
unsigned int ReadAsciiDecimalNumeral(ConstData text) {
  return ReadOrThrow<unsigned int>(TryReadAsciiDecimalNumeral, text);
}
long long ReadAsciiSignedDecimalNumeral64(ConstData text) {
  return ReadOrThrow<long long>(TryReadAsciiDecimalNumeral, text);
}
int ReadAsciiSignedDecimalNumeral(ConstData text) {
  return ReadOrThrow<int>(TryReadAsciiDecimalNumeral, text);
}
unsigned long long ReadAsciiHexNumeral64(ConstData text) {
  return ReadOrThrow<unsigned long long>(TryReadAsciiHexNumeral, text);
}
unsigned int ReadAsciiHexNumeral(ConstData text) {
  return ReadOrThrow<unsigned int>(TryReadAsciiHexNumeral, text);
}

unsigned long long ReadAsciiDecimalNumeral64WithDefault(ConstData text,
                                                        unsigned long long fallback) {
  return ReadOrDefault<unsigned long long>(TryReadAsciiDecimalNumeral, text, fallback);
}
unsigned int ReadAsciiDecimalNumeral32WithDefault(ConstData text, unsigned int fallback) {
  return ReadOrDefault<unsigned int>(TryReadAsciiDecimalNumeral, text, fallback);
}
long long ReadAsciiSignedDecimalNumeral64WithDefault(ConstData text, long long fallback) {
  return ReadOrDefault<long long>(TryReadAsciiDecimalNumeral, text, fallback);
}
int ReadAsciiSignedDecimalNumeral32WithDefault(ConstData text, int fallback) {
  return ReadOrDefault<int>(TryReadAsciiDecimalNumeral, text, fallback);
}
