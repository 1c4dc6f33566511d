/*
 * Implements ASCII case tests, comparisons and conversions by passing each byte through the
 * 256-entry lowercaseTable or uppercaseTable. Every public function picks a table and calls one
 * shared helper, so the lowercase and uppercase forms differ only in that choice.
 */
#include "Text/Ascii.h"

#include <algorithm>

namespace Ascii {

namespace {

using Table = std::array<unsigned char, 256>;

// Unchanged means already in that case, so empty text, and text with no letters, is both lowercase
// and uppercase.
bool NoByteChangedBy(const Table& table, ConstData text) {
  return std::all_of(text.Start(), text.End(), [&table](unsigned char c) { return table[c] == c; });
}

// Returns the difference of the first mapped bytes that differ, not just its sign; if one text
// starts the other, the shorter sorts first: "ab" against "ABC" through lowercaseTable gives -1.
int CompareThrough(const Table& table, ConstData a, ConstData b) {
  const uint32_t common = std::min(a.Length(), b.Length());
  for (uint32_t i = 0; i < common; ++i) {
    const int x = table[a[i]];
    const int y = table[b[i]];
    if (x != y) return x - y;
  }
  if (a.Length() == b.Length()) return 0;
  return a.Length() < b.Length() ? -1 : 1;
}

std::string MapThrough(const Table& table, ConstData text) {
  std::string mapped(text.Length(), '\0');
  for (uint32_t i = 0; i < text.Length(); ++i) mapped[i] = static_cast<char>(table[text[i]]);
  return mapped;
}

// Maps as many bytes as fit, then throws DataOverflow if any are left, so target keeps the mapped
// prefix: five bytes into three leave three written.
void MapThrough(const Table& table, ConstData source, Data target) {
  const uint32_t count = std::min(source.Length(), target.Length());
  unsigned char* to = target.Start();
  for (uint32_t i = 0; i < count; ++i) to[i] = table[source[i]];
  if (count < source.Length()) throw DataOverflow();
}

// Maps only what fits in both, never throws, and advances each cursor by that count, so unmapped
// bytes stay at the source's cursor.
void MapThrough(const Table& table, ConstBuffer& source, Buffer& target) {
  const uint32_t count = std::min(source.Remaining(), target.Space());
  const unsigned char* from = source.Cursor();
  unsigned char* to = target.Cursor();
  for (uint32_t i = 0; i < count; ++i) to[i] = table[from[i]];
  source.Advance(count);
  target.Advance(count);
}

}  // namespace

// Each letter must map to its partner 32 away in the table of the other case and to itself in its
// own; every other byte must map to itself in both.
bool CaseTablesAreCorrect() {
  for (unsigned c = 0; c < 256; ++c) {
    const bool upper = c >= 'A' && c <= 'Z';
    const bool lower = c >= 'a' && c <= 'z';
    if (uppercaseTable[c] != (lower ? c - ('a' - 'A') : c)) return false;
    if (lowercaseTable[c] != (upper ? c + ('a' - 'A') : c)) return false;
  }
  return true;
}

bool IsLowercase(ConstData text) { return NoByteChangedBy(lowercaseTable, text); }
bool IsUppercase(ConstData text) { return NoByteChangedBy(uppercaseTable, text); }

bool EqualIgnoringCase(ConstData a, ConstData b) {
  return a.Length() == b.Length() && CompareThrough(lowercaseTable, a, b) == 0;
}

int CompareLowercase(ConstData a, ConstData b) { return CompareThrough(lowercaseTable, a, b); }
int CompareUppercase(ConstData a, ConstData b) { return CompareThrough(uppercaseTable, a, b); }

int CompareLowercase(const char* a, const char* b) {
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  for (;; ++x, ++y) {
    // The terminator is taken as the least byte, so that a text sorts before
    // every longer text it starts; a signed reading of the other byte would
    // put it after texts ending in bytes from 128 up and break transitivity.
    if (*x == 0 || *y == 0) return int{*x} - int{*y};
    const int difference = int{lowercaseTable[*x]} - int{lowercaseTable[*y]};
    if (difference != 0) return difference;
  }
}

std::string LowerCase(ConstData text) { return MapThrough(lowercaseTable, text); }
std::string RaiseCase(ConstData text) { return MapThrough(uppercaseTable, text); }

void LowerCase(ConstData source, Data target) { MapThrough(lowercaseTable, source, target); }
void RaiseCase(ConstData source, Data target) { MapThrough(uppercaseTable, source, target); }

void LowerCase(ConstBuffer& source, Buffer& target) { MapThrough(lowercaseTable, source, target); }
void RaiseCase(ConstBuffer& source, Buffer& target) { MapThrough(uppercaseTable, source, target); }

}  // namespace Ascii
