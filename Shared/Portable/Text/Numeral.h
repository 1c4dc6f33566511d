// Integers to digit text and digit text to integers: ASCII digits only, no
// locale, no heap (except MakeErrorString) and no silent overflow.
#ifndef KVE_TEXT_NUMERAL_H
#define KVE_TEXT_NUMERAL_H

#include <cstdint>
#include <string>
#include <type_traits>

#include "Text/ConstData.h"
#include "Text/ConstDataOfCapacity.h"
#include "Text/DebuggableException.h"
#include "Text/USAsciiString.h"

// Any integer rendered in a base from 2 to 36 into its own inline area.
// Digits are produced from the end of the area backwards; the sign character
// is part of the text only for a negative value.
class Numeral {
 public:
  // Throws DataOverflow for a base below 2, which has no finite digit text.
  Numeral(signed char value, unsigned int base);
  Numeral(unsigned char value, unsigned int base);
  Numeral(short value, unsigned int base);
  Numeral(unsigned short value, unsigned int base);
  Numeral(int value, unsigned int base);
  Numeral(unsigned int value, unsigned int base);
  // Both spellings of 64 bits, so that neither is ambiguous here.
  Numeral(long value, unsigned int base);
  Numeral(unsigned long value, unsigned int base);
  Numeral(long long value, unsigned int base);
  Numeral(unsigned long long value, unsigned int base);

  // A copy points into its own area, not into the original's.
  Numeral(const Numeral& other);
  Numeral& operator=(const Numeral& other);

  // '-' for a negative value, '+' for a positive one, ' ' for zero.
  template <typename T,
            typename = std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
  static constexpr char Sign(T value) {
    if (value == 0) return ' ';
    if constexpr (std::is_signed_v<T>) {
      if (value < 0) return '-';
    }
    return '+';
  }

  // '0'..'9' for 0..9, then 'a', 'b', ... for 10 and up.
  static constexpr char Digit(unsigned int d) {
    return static_cast<char>(d < 10 ? '0' + d : 'a' + (d - 10));
  }

  // Write the digits of value, at least one, in front of those already there.
  // Throws DataOverflow, leaving the numeral unchanged, when the area has no
  // room for them or the base is below 2.
  void MakeDigits(uint32_t value, unsigned int base);
  void MakeDigits64(uint64_t value, unsigned int base);

  // Puts '0's in front until there are at least width digits (the sign is not
  // counted). Throws DataOverflow, changing nothing, when width exceeds 64.
  void PadTo(unsigned int width);

  // The conversions are implicit so that a numeral is written straight into
  // whichever text is being built.
  // The sign (when negative) and the digits.
  // NOLINTNEXTLINE(google-explicit-constructor)
  operator ConstData() const;
  // The same text as a length byte followed by the characters.
  // NOLINTNEXTLINE(google-explicit-constructor)
  operator const unsigned char*() const;
  // NOLINTNEXTLINE(google-explicit-constructor)
  operator USAsciiString() const;

 private:
  // 64 binary digits of a 64-bit value, a sign and a length byte.
  static constexpr unsigned kAreaSize = 66;
  static constexpr unsigned kMaxDigits = kAreaSize - 2;

  template <typename T>
  void Render(T value, unsigned int base);
  template <typename V>
  void WriteDigits(V value, unsigned int base);
  unsigned char* AreaEnd() { return characters_ + kAreaSize; }
  const unsigned char* AreaEnd() const { return characters_ + kAreaSize; }
  const unsigned char* TextStart() const { return negative_ ? start_ - 1 : start_; }
  // Keeps the sign and the length byte just in front of the digits, so that
  // every conversion is a plain view of the area.
  void Frame();

  unsigned char* start_ = AreaEnd();
  char sign_ = ' ';
  bool negative_ = false;
  unsigned char characters_[kAreaSize];
};

// Zero-padded numerals: at least minDigits digits, more when the value needs
// them; minDigits 0 turns the value 0 into the empty text. A padded text
// longer than the result's capacity throws ConstDataCapacityExceeded. The
// sign of a negative value is not counted in minDigits.
ConstDataOfCapacity<20> MakeAsciiDecimalNumeral64(uint64_t value, unsigned int minDigits);
ConstDataOfCapacity<10> MakeAsciiDecimalNumeral(uint32_t value, unsigned int minDigits);
ConstDataOfCapacity<21> MakeAsciiSignedDecimalNumeral64(int64_t value, unsigned int minDigits);
ConstDataOfCapacity<11> MakeAsciiSignedDecimalNumeral(int32_t value, unsigned int minDigits);
// Lower-case hexadecimal digits.
ConstDataOfCapacity<16> MakeAsciiHexNumeral64(uint64_t value, unsigned int minDigits);
ConstDataOfCapacity<8> MakeAsciiHexNumeral(uint32_t value, unsigned int minDigits);

// "Unknown error: " and the decimal code.
std::string MakeErrorString(unsigned int code);

struct ReadNumeralResult {
  enum Value { success = 0, notANumeral = 1, tooLarge = 2 };
};

// Thrown by the Read... readers for notANumeral and tooLarge.
class NotANumeral : public DebuggableException {};
class NumeralTooLarge : public DebuggableException {};

// Readers accept digits only: no white space, no prefix, no separators, and a
// sign only in the signed forms. An empty text is not a numeral. When the
// value grows too large before a non-digit is met, the result is tooLarge.
// On failure the unsigned 64-bit forms leave a partial value in their output;
// the other forms leave their output untouched.
ReadNumeralResult::Value TryReadAsciiDecimalNumeral(ConstData text, unsigned long long& value);
ReadNumeralResult::Value TryReadAsciiDecimalNumeral(ConstData text, unsigned int& value);
// An optional leading '+' or '-'.
ReadNumeralResult::Value TryReadAsciiDecimalNumeral(ConstData text, long long& value);
ReadNumeralResult::Value TryReadAsciiDecimalNumeral(ConstData text, int& value);
// Digits 0-9, A-F and a-f.
ReadNumeralResult::Value TryReadAsciiHexNumeral(ConstData text, unsigned long long& value);
ReadNumeralResult::Value TryReadAsciiHexNumeral(ConstData text, unsigned int& value);

// The value; NotANumeral or NumeralTooLarge otherwise.
unsigned long long ReadAsciiDecimalNumeral64(ConstData text);
unsigned int ReadAsciiDecimalNumeral(ConstData text);
long long ReadAsciiSignedDecimalNumeral64(ConstData text);
int ReadAsciiSignedDecimalNumeral(ConstData text);
unsigned long long ReadAsciiHexNumeral64(ConstData text);
unsigned int ReadAsciiHexNumeral(ConstData text);

// The value, or fallback for any failure; never throw.
unsigned long long ReadAsciiDecimalNumeral64WithDefault(ConstData text,
                                                        unsigned long long fallback);
unsigned int ReadAsciiDecimalNumeral32WithDefault(ConstData text, unsigned int fallback);
long long ReadAsciiSignedDecimalNumeral64WithDefault(ConstData text, long long fallback);
int ReadAsciiSignedDecimalNumeral32WithDefault(ConstData text, int fallback);

#endif
