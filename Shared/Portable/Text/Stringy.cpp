/*
 * Stringy holds a NUL-terminated text in an inline buffer when length + 1 fits kInlineSize, and
 * otherwise in an exact-size heap array. It also has a null state, with text_ null and size_ 0,
 * and size_ counts the terminator. SetBytes replaces the content, Append grows it and MakeNull
 * releases it. The constructors, assignments and trimming funnel through these three. Several
 * paths turn empty results into null. The search, compare and substring helpers treat null as
 * empty or as an absent value, and clamp negative positions to 0.
 */
#include "Text/Stringy.h"

#include <algorithm>
#include <cstring>

#include "Text/Ascii.h"
#include "Text/CheckedArithmetic.h"
#include "Text/Numeral.h"

namespace {

// Lets a null pointer stand for the empty text in searches and comparisons.
const char* OrEmpty(const char* text) { return text == nullptr ? "" : text; }

uint32_t TextLength(const char* text) {
  return text == nullptr ? 0 : static_cast<uint32_t>(std::strlen(text));
}

// Negative positions and counts become 0, so Left, Right and Mid never fail on them.
uint32_t Clamped(int n) { return n < 0 ? 0 : static_cast<uint32_t>(n); }

}  // namespace

Stringy::Stringy(const char* text) {
  if (text != nullptr) SetBytes(text, TextLength(text));
}

Stringy::Stringy(const char* bytes, unsigned length) {
  // Throws when length + 1 would overflow; with a 0 length or null bytes nothing is stored.
  if (!CanAdd(length, 1u)) throw StringyLengthTooLong();
  if (length != 0 && bytes != nullptr) SetBytes(bytes, length);
}

Stringy::Stringy(const unsigned char* bytes, unsigned length)
    : Stringy(reinterpret_cast<const char*>(bytes), length) {}

Stringy::Stringy(const ConstData& bytes) : Stringy(bytes.Chars(), bytes.Length()) {}

// Stores the decimal text of the value.
Stringy::Stringy(unsigned int value) : Stringy(ConstData(Numeral(value, 10))) {}

Stringy::Stringy(int value) : Stringy(ConstData(Numeral(value, 10))) {}

Stringy::Stringy(unsigned long long value) : Stringy(ConstData(Numeral(value, 10))) {}

Stringy::Stringy(const Stringy& other) {
  if (!other.IsNull()) SetBytes(other.text_, other.GetLength());
}

Stringy::Stringy(Stringy&& other) noexcept { TakeFrom(other); }

Stringy::~Stringy() { MakeNull(); }

Stringy& Stringy::operator=(const Stringy& other) {
  if (this == &other) return *this;
  // A size_ below 2 means null or empty (the terminator alone); both become null.
  if (other.size_ < 2) {
    MakeNull();
  } else {
    SetBytes(other.text_, other.GetLength());
  }
  return *this;
}

Stringy& Stringy::operator=(Stringy&& other) noexcept {
  if (this == &other) return *this;
  MakeNull();
  if (other.size_ < 2) {
    other.MakeNull();
  } else {
    TakeFrom(other);
  }
  return *this;
}

Stringy& Stringy::operator=(const char* text) {
  // Assigning the string's own text is a no-op. A pointer into its middle is handled by SetBytes,
  // which copies before it frees.
  if (text == text_) return *this;
  if (text == nullptr) {
    MakeNull();
  } else {
    SetBytes(text, TextLength(text));
  }
  return *this;
}

void Stringy::MakeNull() noexcept {
  // The inline buffer belongs to the object; only a heap array is freed.
  if (IsOnHeap()) delete[] text_;
  text_ = nullptr;
  size_ = 0;
}

// This string must be null.
void Stringy::TakeFrom(Stringy& other) noexcept {
  // A heap array moves by pointer. Inline text is copied, terminator included, into this object's
  // own buffer, because pointing at the other's buffer would not outlive it.
  if (other.IsOnHeap()) {
    text_ = other.text_;
  } else if (!other.IsNull()) {
    std::memcpy(inline_, other.text_, other.size_);
    text_ = inline_;
  }
  size_ = other.size_;
  other.text_ = nullptr;
  other.size_ = 0;
}

void Stringy::SetBytes(const char* bytes, uint32_t length) {
  if (!CanAdd(length, 1u)) throw StringyLengthTooLong();
  const uint32_t size = length + 1;
  // bytes may lie in this string's own buffer or heap array: the new text is
  // complete before the old array goes.
  char* target = size <= kInlineSize ? inline_ : new char[size];
  if (length != 0) std::memmove(target, bytes, length);
  target[length] = '\0';
  if (IsOnHeap()) delete[] text_;
  text_ = target;
  size_ = size;
}

void Stringy::Append(const char* bytes, uint32_t count) {
  if (count == 0) return;
  if (IsNull()) {
    SetBytes(bytes, count);
    return;
  }
  // size_ already counts the terminator, so size_ + count is the new size: "ab" (size 3) plus 2
  // bytes gives 5.
  if (!CanAdd(size_, count)) throw StringyLengthTooLong();
  const uint32_t length = size_ - 1;
  const uint32_t size = size_ + count;
  if (size <= kInlineSize) {
    // Already inline: a smaller size never lives on the heap.
    std::memmove(text_ + length, bytes, count);
  } else {
    // The heap array is sized exactly, with no spare room, so every heap-sized append reallocates.
    char* heap = new char[size];
    std::memcpy(heap, text_, length);
    std::memcpy(heap + length, bytes, count);  // bytes may lie in the old text
    if (IsOnHeap()) delete[] text_;
    text_ = heap;
  }
  text_[size - 1] = '\0';
  size_ = size;
}

Stringy& Stringy::operator+=(char c) {
  // A 0 byte is dropped rather than appended.
  if (c != '\0') Append(&c, 1);
  return *this;
}

Stringy& Stringy::operator+=(const char* text) {
  Append(text, TextLength(text));
  return *this;
}

Stringy& Stringy::operator+=(const Stringy& other) {
  Append(other.text_, other.GetLength());
  return *this;
}

Stringy& Stringy::operator+=(const ConstData& bytes) {
  Append(bytes.Chars(), bytes.Length());
  return *this;
}

Stringy operator+(const Stringy& left, char right) {
  Stringy result(left);
  result += right;
  return result;
}

Stringy operator+(const Stringy& left, const Stringy& right) {
  Stringy result(left);
  result += right;
  return result;
}

// Indices up to size_ - 1 reach the terminator; beyond that, and on a null string, the result is
// 0.
char Stringy::operator[](unsigned i) const { return i < size_ ? text_[i] : '\0'; }

int Stringy::Find(char c) const {
  const ConstData text = AsConstData();
  const auto* at = std::find(text.Start(), text.End(), static_cast<unsigned char>(c));
  return at == text.End() ? -1 : static_cast<int>(at - text.Start());
}

int Stringy::FindFromRight(char c) const {
  // A signed 64-bit index lets an empty string start at -1 without unsigned wraparound.
  for (int64_t i = int64_t{GetLength()} - 1; i >= 0; --i) {
    if (text_[i] == c) return static_cast<int>(i);
  }
  return -1;
}

unsigned Stringy::Replace(char from, char to) {
  unsigned replaced = 0;
  for (uint32_t i = 0; i < GetLength(); ++i) {
    if (text_[i] == from) {
      text_[i] = to;
      ++replaced;
    }
  }
  return replaced;
}

void Stringy::MakeLower() {
  Ascii::LowerCase(ConstData(text_, GetLength()), Data(text_, GetLength()));
}

void Stringy::MakeUpper() {
  Ascii::RaiseCase(ConstData(text_, GetLength()), Data(text_, GetLength()));
}

bool Stringy::StartsWith(ConstData prefix, bool ignoringCase) const {
  // A prefix longer than the text cannot match.
  if (prefix.Length() > GetLength()) return false;
  const ConstData start = AsConstData().Prefix(prefix.Length());
  return ignoringCase ? Ascii::EqualIgnoringCase(start, prefix) : start == prefix;
}

bool Stringy::StartsWith(const char* prefix) const {
  return StartsWith(ConstData(OrEmpty(prefix)), false);
}

bool Stringy::StartsWithIgnoringCase(const char* prefix) const {
  return StartsWith(ConstData(OrEmpty(prefix)), true);
}

bool Stringy::StartsWithIgnoringCase(const Stringy& prefix) const {
  return StartsWith(prefix.AsConstData(), true);
}

bool Stringy::Contains(const char* needle) const {
  // A null string contains only a null needle.
  if (IsNull()) return needle == nullptr;
  return AsConstData().Contains(ConstData(OrEmpty(needle)));
}

bool Stringy::EqualIgnoringCase(const Stringy& other) const {
  // Either side null gives false, even both. The compared bytes include the terminator, so the
  // lengths must match too.
  if (IsNull() || other.IsNull()) return false;
  return Ascii::EqualIgnoringCase(ConstData(text_, size_), ConstData(other.text_, other.size_));
}

int Stringy::Compare(const Stringy& other) const { return Compare(other.text_); }

int Stringy::Compare(const char* text) const { return std::strcmp(OrEmpty(text_), OrEmpty(text)); }

int Stringy::CompareNoCase(const Stringy& other) const {
  // Null orders before non-null, and two nulls are equal: null vs "a" gives 0 - 1 = -1.
  if (IsNull() || other.IsNull()) return int{!IsNull()} - int{!other.IsNull()};
  return Ascii::CompareUppercase(ConstData(text_, size_), ConstData(other.text_, other.size_));
}

void Stringy::StripLeadingAndTrailingWhite() {
  const ConstData kept = TrimAsciiWhitespace(AsConstData());
  // Text that is all whitespace becomes null, not empty.
  if (kept.IsEmpty()) {
    MakeNull();
  } else if (kept.Length() != GetLength()) {
    SetBytes(kept.Chars(), kept.Length());
  }
}

void Stringy::TrimLeft() {
  const ConstData kept = TrimLeadingAsciiWhitespace(AsConstData());
  if (kept.Length() == GetLength()) return;
  if (kept.IsEmpty()) {
    MakeNull();
  } else {
    SetBytes(kept.Chars(), kept.Length());
  }
}

Stringy Stringy::Substring(uint32_t start, uint32_t count) const {
  // A start past the end gives null, and the count is cut to what remains: "abcde" with (3, 100)
  // gives "de".
  if (start > GetLength()) return Stringy();
  return Stringy(text_ + start, std::min(count, GetLength() - start));
}

Stringy Stringy::Left(int n) const { return Substring(0, Clamped(n)); }

Stringy Stringy::Right(int n) const {
  // With n over the length the whole text is returned. "abcde" with Right(2) has count 2 and start
  // 3, giving "de".
  const uint32_t count = std::min(GetLength(), Clamped(n));
  return Substring(GetLength() - count, count);
}

Stringy Stringy::Mid(int start, int count) const {
  return Substring(Clamped(start), Clamped(count));
}

Stringy Stringy::Mid(int start) const { return Substring(Clamped(start), UINT32_MAX); }

Stringy Stringy::SubstringAfterLastSeparator(char separator) const {
  const int at = FindFromRight(separator);
  // No separator gives null; otherwise the text after the last one is trimmed.
  if (at < 0) return Stringy();
  Stringy after = Substring(static_cast<uint32_t>(at) + 1, UINT32_MAX);
  after.StripLeadingAndTrailingWhite();
  return after;
}

unsigned Stringy::SplitSeparatedStringsIntoArray(const char* text, char separator,
                                                 std::vector<Stringy>& out, unsigned maxCount,
                                                 bool strip) {
  // Fields are appended to out without clearing it. Empty fields are kept, including one after a
  // trailing separator. After maxCount fields the rest is dropped: "a,b,c" with a maximum of 2
  // appends "a" and "b" and returns 2.
  if (maxCount == 0 || text == nullptr || *text == '\0') return 0;
  unsigned appended = 0;
  const char* fieldStart = text;
  for (const char* at = text;; ++at) {
    if (*at != separator && *at != '\0') continue;
    out.emplace_back(fieldStart, static_cast<unsigned>(at - fieldStart));
    if (strip) out.back().StripLeadingAndTrailingWhite();
    ++appended;
    if (appended == maxCount || *at == '\0') return appended;
    fieldStart = at + 1;
  }
}
