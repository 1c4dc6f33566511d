// Locale-free character knowledge: fixed sets of byte values, the two ASCII
// case tables and the hexadecimal digit helpers. Only the 26 ASCII letters
// have a case; bytes from 128 up are never letters, digits or white space.
#ifndef KVE_TEXT_ASCII_H
#define KVE_TEXT_ASCII_H

#include <array>
#include <cstdint>
#include <string>

#include "Text/ConstData.h"

// A set of byte values: value c is a member when bit (c % 32) of word (c / 32)
// is set. Membership costs one word load and one bit test.
class ByteSet {
 public:
  constexpr ByteSet() = default;

  constexpr bool Contains(unsigned char c) const { return (words_[c >> 5] >> (c & 31u)) & 1u; }

  constexpr ByteSet& Add(unsigned char c) {
    words_[c >> 5] |= uint32_t{1} << (c & 31u);
    return *this;
  }
  // Adds first..last, both included.
  constexpr ByteSet& AddRange(unsigned char first, unsigned char last) {
    for (unsigned c = first; c <= last; ++c) Add(static_cast<unsigned char>(c));
    return *this;
  }
  constexpr ByteSet& Add(const ByteSet& other) {
    for (int i = 0; i < 8; ++i) words_[i] |= other.words_[i];
    return *this;
  }
  constexpr ByteSet Complement() const {
    ByteSet result;
    for (int i = 0; i < 8; ++i) result.words_[i] = ~words_[i];
    return result;
  }
  constexpr unsigned Count() const {
    unsigned count = 0;
    for (unsigned c = 0; c < 256; ++c) count += Contains(static_cast<unsigned char>(c));
    return count;
  }
  constexpr bool operator==(const ByteSet& other) const {
    for (int i = 0; i < 8; ++i) {
      if (words_[i] != other.words_[i]) return false;
    }
    return true;
  }
  constexpr bool operator!=(const ByteSet& other) const { return !(*this == other); }

 private:
  uint32_t words_[8] = {};
};

namespace Ascii {

namespace detail {

constexpr ByteSet Range(unsigned char first, unsigned char last) {
  return ByteSet().AddRange(first, last);
}

constexpr std::array<unsigned char, 256> CaseTable(unsigned char from, unsigned char to) {
  std::array<unsigned char, 256> table{};
  for (unsigned c = 0; c < 256; ++c) table[c] = static_cast<unsigned char>(c);
  for (unsigned i = 0; i < 26; ++i) table[from + i] = static_cast<unsigned char>(to + i);
  return table;
}

}  // namespace detail

// Each set is a constant built by the compiler: it exists before any code
// runs, so neither first use nor start-up order can find it unbuilt.
inline const ByteSet& UppercaseAlphabet() {
  static constexpr ByteSet set = detail::Range('A', 'Z');
  return set;
}
inline const ByteSet& LowercaseAlphabet() {
  static constexpr ByteSet set = detail::Range('a', 'z');
  return set;
}
inline const ByteSet& Alphabetic() {
  static constexpr ByteSet set = detail::Range('A', 'Z').AddRange('a', 'z');
  return set;
}
inline const ByteSet& Alphabetic_() {
  static constexpr ByteSet set = detail::Range('A', 'Z').AddRange('a', 'z').Add('_');
  return set;
}
inline const ByteSet& Numeric() {
  static constexpr ByteSet set = detail::Range('0', '9');
  return set;
}
inline const ByteSet& Alphanumeric() {
  static constexpr ByteSet set = detail::Range('0', '9').AddRange('A', 'Z').AddRange('a', 'z');
  return set;
}
inline const ByteSet& Alphanumeric_() {
  static constexpr ByteSet set =
      detail::Range('0', '9').AddRange('A', 'Z').AddRange('a', 'z').Add('_');
  return set;
}
inline const ByteSet& HexDigits() {
  static constexpr ByteSet set = detail::Range('0', '9').AddRange('A', 'F').AddRange('a', 'f');
  return set;
}
// Every visible character that is neither a letter nor a digit.
inline const ByteSet& Punctuation() {
  static constexpr ByteSet set =
      detail::Range(33, 47).AddRange(58, 64).AddRange(91, 96).AddRange(123, 126);
  return set;
}
// Tab and space: the white space inside one line.
inline const ByteSet& LinearWhiteSpace() {
  static constexpr ByteSet set = ByteSet().Add('\t').Add(' ');
  return set;
}
// Tab, line feed, carriage return and space; vertical tab and form feed are not.
inline const ByteSet& WhiteSpace() {
  static constexpr ByteSet set = ByteSet().Add('\t').Add('\n').Add('\r').Add(' ');
  return set;
}
inline const ByteSet& Control() {
  static constexpr ByteSet set = detail::Range(0, 31).Add(127);
  return set;
}
// The printable characters and the space.
inline const ByteSet& PlainText() {
  static constexpr ByteSet set = detail::Range(32, 126);
  return set;
}
inline const ByteSet& Printable() {
  static constexpr ByteSet set = detail::Range(33, 126);
  return set;
}
inline const ByteSet& Unprintable() {
  static constexpr ByteSet set = detail::Range(33, 126).Complement();
  return set;
}
inline const ByteSet& Low() {
  static constexpr ByteSet set = detail::Range(0, 127);
  return set;
}
inline const ByteSet& High() {
  static constexpr ByteSet set = detail::Range(128, 255);
  return set;
}

// Indexed by byte value: 'a'..'z' raised to 'A'..'Z' (respectively 'A'..'Z'
// lowered to 'a'..'z'); every other entry is its own index.
inline constexpr std::array<unsigned char, 256> uppercaseTable = detail::CaseTable('a', 'A');
inline constexpr std::array<unsigned char, 256> lowercaseTable = detail::CaseTable('A', 'a');

// Start-up self-check of both tables against their description.
bool CaseTablesAreCorrect();

// True when the range holds no 'A'..'Z' (IsLowercase) or no 'a'..'z' (IsUppercase).
bool IsLowercase(ConstData text);
bool IsUppercase(ConstData text);

// Equal lengths and equal lower-case forms, byte by byte.
bool EqualIgnoringCase(ConstData a, ConstData b);

// Three-way comparisons of the case-mapped bytes: at the first difference the
// entry of a minus the entry of b; otherwise -1, 0 or 1 by length.
int CompareLowercase(ConstData a, ConstData b);
int CompareUppercase(ConstData a, ConstData b);
// The same for NUL-terminated texts; a text that ends first is the lesser.
int CompareLowercase(const char* a, const char* b);

// The range mapped through a case table, as a new string.
std::string LowerCase(ConstData text);
std::string RaiseCase(ConstData text);
// Writes the mapped bytes of source to the start of target. When target is
// shorter, the bytes that fit are written and then DataOverflow is thrown.
void LowerCase(ConstData source, Data target);
void RaiseCase(ConstData source, Data target);
// Moves mapped bytes from the read cursor to the write cursor until either
// runs out; both cursors advance.
void LowerCase(ConstBuffer& source, Buffer& target);
void RaiseCase(ConstBuffer& source, Buffer& target);

// '0'..'9' for 0..9 and 'a'..'f' for 10..15. Unchecked: callers pass 0..15.
constexpr char HexDigit(unsigned d) { return static_cast<char>(d < 10 ? '0' + d : 'a' + (d - 10)); }

// The value of a hexadecimal digit character, either case. Unchecked: callers
// test membership in HexDigits() first.
constexpr unsigned HexDigitValue(unsigned char c) {
  return c <= '9' ? unsigned{c} - '0' : (unsigned{c} | 32u) - 87u;
}

}  // namespace Ascii

#endif
