// StringPL: the library's heap-held, NUL-terminated byte string.
//
// A StringPL is one pointer wide. It points at the characters of a block laid
// out by hand:
//
//   block + 0  uint32 capacity  character bytes the block holds, terminator included
//   block + 4  uint32 length    characters in use, terminator excluded
//   block + 8  characters...    always followed by a 0 byte
//
// Strings that need a capacity of at most 1 (every empty string) share one
// static, read-only block whose capacity word reads 1 and whose length and
// first character are 0; it is never written and never freed. The header words
// are read and written byte-wise, so their access does not depend on the
// alignment of the characters.
#ifndef KVE_TEXT_STRING_PL_H
#define KVE_TEXT_STRING_PL_H

#include <cstdint>
#include <cstring>
#include <exception>

#include "Text/TextComparisons.h"

// Where the header words lie, counted back from the first character.
namespace StringPLBlock {
constexpr uint32_t kHeaderSize = 8;
constexpr uint32_t kCapacityBack = 8;
constexpr uint32_t kLengthBack = 4;
}  // namespace StringPLBlock

// An index, start, count or capacity outside what a StringPL allows.
class StringPLOutOfBoundsException : public std::exception {
 public:
  const char* what() const noexcept override;
};

class StringPL : public TextComparisons<StringPL> {
 public:
  StringPL() noexcept;
  // Implicit: strings are built from literals everywhere.
  // NOLINTNEXTLINE(google-explicit-constructor)
  StringPL(const char* text);
  // Exactly length bytes: text is copied up to its first 0 byte and the rest
  // is filled with 0 bytes.
  StringPL(const char* text, unsigned length);
  StringPL(const StringPL& other);
  // The source is left empty on the shared block.
  StringPL(StringPL&& other) noexcept;
  ~StringPL();

  StringPL& operator=(const char* text);
  StringPL& operator=(const StringPL& other);
  StringPL& operator=(StringPL&& other) noexcept;

  const char* AsChar() const { return chars_; }
  // Implicit: the text is passed wherever the C interfaces take characters.
  // NOLINTNEXTLINE(google-explicit-constructor)
  operator const char*() const { return chars_; }

  uint32_t GetLength() const { return ReadWord(StringPLBlock::kLengthBack); }
  uint32_t GetBufferLength() const { return ReadWord(StringPLBlock::kCapacityBack); }
  // Records a length for characters the caller placed itself; the caller
  // writes the terminator. Throws unless n is below the capacity.
  void SetStringLength(uint32_t n);
  bool IsEmpty() const { return GetLength() == 0; }
  void MakeEmpty();
  char GetAt(int index) const;

  void Append(const char* text, unsigned count);
  StringPL& operator+=(const char* text);
  StringPL operator+(const char* text) const;
  // printf-style; replaces the content and returns the new length. The
  // arguments may point into this string.
  uint32_t Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Both return the resulting length, or 0 when oldText is empty (nothing changes).
  uint32_t Replace(const char* oldText, const char* newText);
  uint32_t ReplaceNoCase(const char* oldText, const char* newText);
  void MakeLower();
  void MakeUpper();

  // Positions are signed; -1 means not found.
  int Find(const char* needle, int start = 0) const;
  int Find(char c, int start = 0) const;
  int ReverseFind(char c, int fromEnd = 0) const;
  int FindNoCase(const char* needle, int start = 0) const;
  bool Contains(const char* needle) const { return Find(needle, 0) != -1; }
  bool Contains(char c) const { return Find(c, 0) != -1; }
  bool ContainsNoCase(const char* needle) const { return FindNoCase(needle, 0) != -1; }

  StringPL Mid(int start, int count) const;
  StringPL Mid(int start) const;
  StringPL Left(int n) const;
  StringPL Right(int n) const;

  // On the NUL-terminated characters, bytes taken as unsigned; a null text
  // counts as the empty one.
  int Compare(const char* text) const;
  int CompareNoCase(const char* text) const;
  bool Equals(const char* text) const { return Compare(text) == 0; }
  bool EqualsIgnoringCase(const char* text) const { return CompareNoCase(text) == 0; }

 private:
  struct Adopting {};
  StringPL(Adopting, char* chars) noexcept : chars_(chars) {}

  uint32_t ReadWord(uint32_t offsetBack) const {
    uint32_t word;
    std::memcpy(&word, chars_ - offsetBack, sizeof word);
    return word;
  }
  static StringPL CopyOf(const char* bytes, uint32_t length);
  // Installs chars as the new content and releases the old block.
  void Adopt(char* chars) noexcept;
  uint32_t ReplaceMatches(const char* oldText, const char* newText,
                          bool (*matchesAt)(const char*, const char*, uint32_t));

  char* chars_;
};

static_assert(sizeof(StringPL) == sizeof(char*), "a StringPL is its character pointer alone");

#endif
