// Stringy: a NUL-terminated byte string that keeps texts of up to 127
// characters in a 128-byte buffer of its own, so that file-name parts, numbers
// and date parts need no heap.
//
// A Stringy is either null (no text at all) or holds a text, which may be
// empty; both have length 0, and each operation says which one it produces.
// Longer texts live in a heap array of exactly their size, terminator
// included, owned by the string. Being large, a Stringy is passed by reference.
#ifndef KVE_TEXT_STRINGY_H
#define KVE_TEXT_STRINGY_H

#include <cstdint>
#include <vector>

#include "Text/ConstData.h"
#include "Text/DebuggableException.h"
#include "Text/TextComparisons.h"

// A text whose size with its terminator does not fit in 32 bits.
class StringyLengthTooLong : public DebuggableException {};

class Stringy : public TextComparisons<Stringy> {
 public:
  // Sizes (terminator included) up to this stay in the inline buffer.
  static constexpr uint32_t kInlineSize = 128;

  // The buffer is left unset: only the bytes below size are ever read.
  // Written out, not defaulted, so that a const Stringy can be made without
  // an initializer while the buffer stays unset.
  // NOLINTNEXTLINE(modernize-use-equals-default)
  Stringy() noexcept {}
  // A null text gives the null string, an empty text the empty one.
  // Implicit, so that texts compare and assign as Stringys.
  // NOLINTNEXTLINE(google-explicit-constructor)
  Stringy(const char* text);
  // Exactly length bytes; length 0 gives the null string.
  Stringy(const char* bytes, unsigned length);
  Stringy(const unsigned char* bytes, unsigned length);
  // An empty range gives the null string.
  explicit Stringy(const ConstData& bytes);
  // Decimal text, with a leading '-' for negative values.
  explicit Stringy(unsigned int value);
  explicit Stringy(int value);
  explicit Stringy(unsigned long long value);
  Stringy(const Stringy& other);
  // The source is left null.
  Stringy(Stringy&& other) noexcept;
  ~Stringy();

  // A null or empty source makes this string null.
  Stringy& operator=(const Stringy& other);
  Stringy& operator=(Stringy&& other) noexcept;
  Stringy& operator=(const char* text);

  // Null for the null string.
  const char* AsChar() const { return text_; }
  uint32_t GetLength() const { return size_ == 0 ? 0 : size_ - 1; }
  bool IsNull() const { return text_ == nullptr; }
  // The characters without their terminator (a null range for the null string).
  ConstData AsConstData() const { return ConstData(text_, GetLength()); }

  // Appending onto the null string makes the string from the appended part.
  Stringy& operator+=(char c);  // a 0 byte is ignored
  Stringy& operator+=(const char* text);
  Stringy& operator+=(const Stringy& other);
  Stringy& operator+=(const ConstData& bytes);

  // The character at i, the terminator (0) at the length, and 0 beyond it.
  char operator[](unsigned i) const;
  int Find(char c) const;
  int FindFromRight(char c) const;
  // Returns how many bytes were replaced.
  unsigned Replace(char from, char to);
  void MakeLower();
  void MakeUpper();

  bool StartsWith(const char* prefix) const;
  bool StartsWithIgnoringCase(const char* prefix) const;
  bool StartsWithIgnoringCase(const Stringy& prefix) const;
  // The null string contains only the null needle; any other string contains
  // the null and the empty needle.
  bool Contains(const char* needle) const;
  // False when either string is null.
  bool EqualIgnoringCase(const Stringy& other) const;
  // Null and empty are equal and less than any other text.
  int Compare(const Stringy& other) const;
  int Compare(const char* text) const;
  // Null is less than any text, the empty one included.
  int CompareNoCase(const Stringy& other) const;

  // White space is tab, line feed, carriage return and space. A string left
  // empty becomes null.
  void StripLeadingAndTrailingWhite();
  // A string of white space only becomes null; one without leading white
  // space is left as it is.
  void TrimLeft();

  // Negative counts and starts count as 0; an empty result is null.
  Stringy Left(int n) const;
  Stringy Right(int n) const;
  Stringy Mid(int start, int count) const;
  Stringy Mid(int start) const;
  // The stripped text after the last separator; null when there is none.
  Stringy SubstringAfterLastSeparator(char separator) const;

  // Appends to out the fields of text between separators (an empty field as a
  // null string), at most maxCount of them, each stripped when strip is set;
  // returns how many it appended.
  static unsigned SplitSeparatedStringsIntoArray(const char* text, char separator,
                                                 std::vector<Stringy>& out, unsigned maxCount,
                                                 bool strip);

 private:
  bool IsOnHeap() const { return size_ > kInlineSize; }
  // Makes this string hold a copy of length bytes, which may lie inside it.
  void SetBytes(const char* bytes, uint32_t length);
  void Append(const char* bytes, uint32_t count);
  void MakeNull() noexcept;
  void TakeFrom(Stringy& other) noexcept;
  bool StartsWith(ConstData prefix, bool ignoringCase) const;
  Stringy Substring(uint32_t start, uint32_t count) const;

  char* text_ = nullptr;  // the characters: inline_, a heap array, or null
  uint32_t size_ = 0;     // bytes including the terminator; 0 for null
  char inline_[kInlineSize];
};

Stringy operator+(const Stringy& left, char right);
Stringy operator+(const Stringy& left, const Stringy& right);

#endif
