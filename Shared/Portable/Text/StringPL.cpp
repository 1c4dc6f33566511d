#include "Text/StringPL.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "Text/Ascii.h"
#include "Text/ConstData.h"

namespace {

using StringPLBlock::kCapacityBack;
using StringPLBlock::kHeaderSize;
using StringPLBlock::kLengthBack;
// Capacity plus header must stay representable in the 32-bit words.
constexpr uint64_t kFirstImpossibleCapacity = 4294967288u;  // 2^32 - 8
constexpr uint32_t kFirstFormatSize = 64;

// The shared block of every empty string: capacity word 1, length 0, first
// character 0. Read-only, so a stray write faults instead of corrupting every
// empty string at once.
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
alignas(8) const unsigned char sTheStringNull[16] = {1};
#else
alignas(8) const unsigned char sTheStringNull[16] = {0, 0, 0, 1};
#endif

char* SharedEmptyChars() {
  return const_cast<char*>(reinterpret_cast<const char*>(sTheStringNull + kHeaderSize));
}

bool IsShared(const char* chars) { return chars == SharedEmptyChars(); }

unsigned char* BlockOf(char* chars) {
  return reinterpret_cast<unsigned char*>(chars) - kHeaderSize;
}

void WriteWord(char* chars, uint32_t offsetBack, uint32_t word) {
  std::memcpy(chars - offsetBack, &word, sizeof word);
}

// Returns the characters of a block of the given capacity; the caller sets
// length and terminator (through SetLengthAndTerminator).
char* AllocateStringBufferOfSize(uint64_t capacity) {
  if (capacity >= kFirstImpossibleCapacity) throw StringPLOutOfBoundsException();
  if (capacity <= 1) return SharedEmptyChars();
  auto* block = new unsigned char[capacity + kHeaderSize];
  char* chars = reinterpret_cast<char*>(block + kHeaderSize);
  WriteWord(chars, kCapacityBack, static_cast<uint32_t>(capacity));
  return chars;
}

void SetLengthAndTerminator(char* chars, uint32_t length) {
  if (IsShared(chars)) return;  // length 0 and terminator are already there
  WriteWord(chars, kLengthBack, length);
  chars[length] = '\0';
}

void Release(char* chars) {
  if (chars != nullptr && !IsShared(chars)) delete[] BlockOf(chars);
}

// Owns a fresh block until it is handed to a string, so that a throw between
// allocation and hand-over leaks nothing.
class PendingBlock {
 public:
  explicit PendingBlock(uint64_t capacity) : chars_(AllocateStringBufferOfSize(capacity)) {}
  PendingBlock(const PendingBlock&) = delete;
  PendingBlock& operator=(const PendingBlock&) = delete;
  ~PendingBlock() { Release(chars_); }
  char* Chars() const { return chars_; }
  char* Take(uint32_t length) {
    SetLengthAndTerminator(chars_, length);
    char* chars = chars_;
    chars_ = nullptr;
    return chars;
  }

 private:
  char* chars_;
};

// Copies text up to its first 0 byte and pads with 0 bytes to count.
void CopyPadded(char* target, const char* text, uint32_t count) {
  const size_t copied = text == nullptr ? 0 : strnlen(text, count);
  if (copied != 0) std::memmove(target, text, copied);
  std::memset(target + copied, 0, count - copied);
}

const char* OrEmpty(const char* text) { return text == nullptr ? "" : text; }

uint32_t TextLength(const char* text) {
  return text == nullptr ? 0 : static_cast<uint32_t>(std::strlen(text));
}

bool MatchesExactly(const char* at, const char* needle, uint32_t count) {
  return std::memcmp(at, needle, count) == 0;
}

bool MatchesIgnoringCase(const char* at, const char* needle, uint32_t count) {
  return Ascii::EqualIgnoringCase(ConstData(at, count), ConstData(needle, count));
}

// First position at or after start where needle matches; -1 when none.
int FindMatch(const char* chars, uint64_t length, const char* needle, int start,
              bool (*matchesAt)(const char*, const char*, uint32_t)) {
  if (start < 0) throw StringPLOutOfBoundsException();
  needle = OrEmpty(needle);
  const uint32_t needleLength = TextLength(needle);
  for (uint64_t at = static_cast<uint64_t>(start); at + needleLength <= length; ++at) {
    if (matchesAt(chars + at, needle, needleLength)) return static_cast<int>(at);
  }
  return -1;
}

}  // namespace

const char* StringPLOutOfBoundsException::what() const noexcept {
  return "StringPLOutOfBoundsException";
}

StringPL::StringPL() noexcept : chars_(SharedEmptyChars()) {}

StringPL::StringPL(const char* text) : StringPL(CopyOf(OrEmpty(text), TextLength(text))) {}

StringPL::StringPL(const char* text, unsigned length) : chars_(SharedEmptyChars()) {
  if (length == UINT32_MAX) throw StringPLOutOfBoundsException();
  if (text == nullptr) return;
  PendingBlock block(uint64_t{length} + 1);
  CopyPadded(block.Chars(), text, length);
  chars_ = block.Take(length);
}

StringPL::StringPL(const StringPL& other) : StringPL(CopyOf(other.chars_, other.GetLength())) {}

StringPL::StringPL(StringPL&& other) noexcept : chars_(other.chars_) {
  other.chars_ = SharedEmptyChars();
}

StringPL::~StringPL() { Release(chars_); }

StringPL StringPL::CopyOf(const char* bytes, uint32_t length) {
  PendingBlock block(uint64_t{length} + 1);
  std::memcpy(block.Chars(), bytes, length);
  return StringPL(Adopting{}, block.Take(length));
}

void StringPL::Adopt(char* chars) noexcept {
  char* old = chars_;
  chars_ = chars;
  Release(old);
}

StringPL& StringPL::operator=(const char* text) {
  if (text == chars_) return *this;
  return *this = StringPL(text);
}

StringPL& StringPL::operator=(const StringPL& other) {
  if (this == &other) return *this;
  return *this = StringPL(other);
}

StringPL& StringPL::operator=(StringPL&& other) noexcept {
  if (this == &other) return *this;
  Adopt(other.chars_);
  other.chars_ = SharedEmptyChars();
  return *this;
}

void StringPL::SetStringLength(uint32_t n) {
  // A length at or past the capacity would let later appends and copies run
  // off the block.
  if (n >= GetBufferLength()) throw StringPLOutOfBoundsException();
  if (!IsShared(chars_)) WriteWord(chars_, kLengthBack, n);
}

void StringPL::MakeEmpty() { SetLengthAndTerminator(chars_, 0); }

char StringPL::GetAt(int index) const {
  if (index < 0 || static_cast<uint32_t>(index) >= GetLength()) {
    throw StringPLOutOfBoundsException();
  }
  return chars_[index];
}

void StringPL::Append(const char* text, unsigned count) {
  if (count == 0) return;
  const uint32_t length = GetLength();
  const uint64_t needed = uint64_t{length} + count + 1;
  if (needed >= kFirstImpossibleCapacity) throw StringPLOutOfBoundsException();
  uint64_t capacity = GetBufferLength();
  if (needed <= capacity) {
    CopyPadded(chars_ + length, text, count);
    SetLengthAndTerminator(chars_, static_cast<uint32_t>(needed - 1));
    return;
  }
  while (capacity < needed) capacity *= 2;
  // Doubling may overshoot what the words can describe; the exact need never does.
  if (capacity >= kFirstImpossibleCapacity) capacity = needed;
  PendingBlock block(capacity);
  std::memcpy(block.Chars(), chars_, length);
  // text may point into the old block, which stays alive until Adopt.
  CopyPadded(block.Chars() + length, text, count);
  Adopt(block.Take(static_cast<uint32_t>(needed - 1)));
}

StringPL& StringPL::operator+=(const char* text) {
  Append(text, TextLength(text));
  return *this;
}

StringPL StringPL::operator+(const char* text) const {
  StringPL result(*this);
  result += text;
  return result;
}

uint32_t StringPL::Format(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  va_list measuring;
  va_copy(measuring, arguments);
  const int full = std::vsnprintf(nullptr, 0, format, measuring);
  va_end(measuring);
  if (full < 0) {
    va_end(arguments);
    Adopt(SharedEmptyChars());
    return 0;
  }
  // The block sizes are those of formatting by trial: start at 64 (or the
  // current capacity when larger) and double until the text fits with room to
  // spare. Measuring first lets the text be formatted into a fresh block, so
  // arguments that point into this string stay readable throughout.
  const uint64_t length = static_cast<uint64_t>(full);
  uint64_t size = std::max<uint64_t>(kFirstFormatSize, GetBufferLength());
  while (length >= size - 1) size *= 2;
  PendingBlock block(size);
  std::vsnprintf(block.Chars(), size - 1, format, arguments);
  va_end(arguments);
  Adopt(block.Take(static_cast<uint32_t>(length)));
  return static_cast<uint32_t>(length);
}

uint32_t StringPL::ReplaceMatches(const char* oldText, const char* newText,
                                  bool (*matchesAt)(const char*, const char*, uint32_t)) {
  const uint32_t oldLength = TextLength(oldText);
  if (oldLength == 0) return 0;
  const uint32_t newLength = TextLength(newText);
  const uint32_t length = GetLength();

  std::vector<uint32_t> positions;
  for (uint32_t at = 0; oldLength <= length && at <= length - oldLength;) {
    if (matchesAt(chars_ + at, oldText, oldLength)) {
      positions.push_back(at);
      at += oldLength;
    } else {
      ++at;
    }
  }
  if (positions.empty()) return length;

  const uint64_t result = uint64_t{length} - uint64_t{oldLength} * positions.size() +
                          uint64_t{newLength} * positions.size();
  // oldText and newText may point into this string: the old block lives until
  // the new one is complete.
  PendingBlock block(result + 1);
  char* out = block.Chars();
  uint32_t copiedUpTo = 0;
  for (const uint32_t at : positions) {
    std::memcpy(out, chars_ + copiedUpTo, at - copiedUpTo);
    out += at - copiedUpTo;
    std::memcpy(out, OrEmpty(newText), newLength);
    out += newLength;
    copiedUpTo = at + oldLength;
  }
  std::memcpy(out, chars_ + copiedUpTo, length - copiedUpTo);
  Adopt(block.Take(static_cast<uint32_t>(result)));
  return static_cast<uint32_t>(result);
}

uint32_t StringPL::Replace(const char* oldText, const char* newText) {
  return ReplaceMatches(oldText, newText, MatchesExactly);
}

// Matching resumes after each replaced piece, so inserted text is never
// matched again: one pass over the original gives the same result as
// rebuilding the string at each match.
uint32_t StringPL::ReplaceNoCase(const char* oldText, const char* newText) {
  return ReplaceMatches(oldText, newText, MatchesIgnoringCase);
}

void StringPL::MakeLower() {
  Ascii::LowerCase(ConstData(chars_, GetLength()), Data(chars_, GetLength()));
}

void StringPL::MakeUpper() {
  Ascii::RaiseCase(ConstData(chars_, GetLength()), Data(chars_, GetLength()));
}

int StringPL::Find(const char* needle, int start) const {
  return FindMatch(chars_, GetLength(), needle, start, MatchesExactly);
}

int StringPL::Find(char c, int start) const {
  if (start < 0) throw StringPLOutOfBoundsException();
  const uint32_t length = GetLength();
  for (uint32_t at = static_cast<uint32_t>(start); at < length; ++at) {
    if (chars_[at] == c) return static_cast<int>(at);
  }
  return -1;
}

int StringPL::ReverseFind(char c, int fromEnd) const {
  if (fromEnd < 0) throw StringPLOutOfBoundsException();
  // Positions below length - fromEnd, searched from the highest down.
  for (int64_t at = int64_t{GetLength()} - fromEnd - 1; at >= 0; --at) {
    if (chars_[at] == c) return static_cast<int>(at);
  }
  return -1;
}

int StringPL::FindNoCase(const char* needle, int start) const {
  return FindMatch(chars_, GetLength(), needle, start, MatchesIgnoringCase);
}

StringPL StringPL::Mid(int start, int count) const {
  const uint32_t length = GetLength();
  if (start < 0 || count < 0 || static_cast<uint32_t>(start) > length) {
    throw StringPLOutOfBoundsException();
  }
  const uint32_t available = length - static_cast<uint32_t>(start);
  return CopyOf(chars_ + start, std::min(available, static_cast<uint32_t>(count)));
}

StringPL StringPL::Mid(int start) const {
  if (start < 0 || static_cast<uint32_t>(start) > GetLength()) throw StringPLOutOfBoundsException();
  return CopyOf(chars_ + start, GetLength() - static_cast<uint32_t>(start));
}

StringPL StringPL::Left(int n) const {
  if (n < 0) throw StringPLOutOfBoundsException();
  return CopyOf(chars_, std::min(GetLength(), static_cast<uint32_t>(n)));
}

StringPL StringPL::Right(int n) const {
  if (n < 0) throw StringPLOutOfBoundsException();
  const uint32_t k = std::min(GetLength(), static_cast<uint32_t>(n));
  return CopyOf(chars_ + (GetLength() - k), k);
}

int StringPL::Compare(const char* text) const { return std::strcmp(chars_, OrEmpty(text)); }

int StringPL::CompareNoCase(const char* text) const {
  return Ascii::CompareLowercase(ConstData(chars_), ConstData(OrEmpty(text)));
}
