/*
 * Implements the operations declared for ConstData, Data, Buffer and ConstBuffer: clamped
 * sub-views, searches, splitting, comparisons, trimming and copies. Every range it returns points
 * into the caller's storage, and only the string and vector results allocate. The searches build
 * on each other: Contains and PositionsOf call PositionOf, and Split cuts at the offsets
 * PositionsOf returns. The copies into Data or Buffer take only what fits, so none of them fails
 * on a short target.
 */
#include "Text/ConstData.h"

#include <algorithm>

#include "Text/Ascii.h"

ConstData ConstData::Prefix(uint32_t count) const {
  // A count past the end is clamped to the whole range, so on "abc" Prefix(10) is "abc".
  return ConstData(start_, start_ + std::min(count, Length()));
}

ConstData ConstData::Suffix(uint32_t count) const {
  return ConstData(end_ - std::min(count, Length()), end_);
}

ConstData ConstData::DropPrefix(uint32_t count) const {
  return ConstData(start_ + std::min(count, Length()), end_);
}

ConstData ConstData::DropSuffix(uint32_t count) const {
  return ConstData(start_, end_ - std::min(count, Length()));
}

ConstData ConstData::Slice(uint32_t position, uint32_t count) const {
  // Clamps twice: on "abcdef", Slice(4, 10) drops 4 bytes to leave "ef", then takes at most those
  // 2.
  return DropPrefix(position).Prefix(count);
}

bool ConstData::StartsWith(ConstData prefix) const {
  // The empty test keeps memcmp away from pointers that may be null, as in a default ConstData; an
  // empty prefix matches any range.
  return prefix.Length() <= Length() &&
         (prefix.IsEmpty() || std::memcmp(start_, prefix.start_, prefix.Length()) == 0);
}

bool ConstData::EndsWith(ConstData suffix) const {
  return suffix.Length() <= Length() &&
         (suffix.IsEmpty() ||
          std::memcmp(end_ - suffix.Length(), suffix.start_, suffix.Length()) == 0);
}

int32_t ConstData::PositionOf(ConstData needle) const {
  // An empty needle gives -1 here even though Contains reports it as present.
  if (needle.IsEmpty() || needle.Length() > Length()) return -1;
  const unsigned char* found = std::search(start_, end_, needle.start_, needle.end_);
  return found == end_ ? -1 : static_cast<int32_t>(found - start_);
}

bool ConstData::Contains(ConstData needle) const {
  // True for an empty needle, although PositionOf returns -1 for it.
  return needle.IsEmpty() || PositionOf(needle) >= 0;
}

int32_t ConstData::PositionOf(unsigned char byte) const {
  // Returns before memchr so that a null default range is never passed to it.
  if (IsEmpty()) return -1;
  const void* found = std::memchr(start_, byte, Length());
  return found ? static_cast<int32_t>(static_cast<const unsigned char*>(found) - start_) : -1;
}

bool ConstData::Contains(unsigned char byte) const { return PositionOf(byte) >= 0; }

std::vector<uint32_t> ConstData::PositionsOf(ConstData needle) const {
  std::vector<uint32_t> positions;
  if (needle.IsEmpty()) return positions;
  ConstData rest = *this;
  uint32_t offset = 0;
  // Stops once fewer bytes remain than the needle holds. Each match skips past its own end, so
  // "aaaa" searched for "aa" gives 0 and 2, not 0, 1 and 2.
  while (rest.Length() >= needle.Length()) {
    const int32_t found = rest.PositionOf(needle);
    if (found < 0) break;
    // found is relative to rest, and offset turns it back into a position in the whole range.
    positions.push_back(offset + static_cast<uint32_t>(found));
    const uint32_t skip = static_cast<uint32_t>(found) + needle.Length();
    offset += skip;
    rest = rest.DropPrefix(skip);
  }
  return positions;
}

std::vector<ConstData> ConstData::Split(ConstData separator, bool trim, bool keepEmpty) const {
  auto trimmed = [trim](ConstData piece) { return trim ? TrimAsciiWhitespace(piece) : piece; };
  std::vector<ConstData> pieces;
  // With no usable separator the whole range is one piece, kept even when empty: "" split on ","
  // gives one empty piece.
  if (separator.IsEmpty() || separator.Length() > Length()) {
    pieces.push_back(trimmed(*this));
    return pieces;
  }
  const unsigned char* pieceStart = start_;
  auto add = [&](const unsigned char* pieceEnd) {
    const ConstData piece = trimmed(ConstData(pieceStart, pieceEnd));
    // Trimming comes before the emptiness test, so a piece of only white space is dropped unless
    // keepEmpty is set.
    if (keepEmpty || !piece.IsEmpty()) pieces.push_back(piece);
  };
  for (const uint32_t position : PositionsOf(separator)) {
    add(start_ + position);
    pieceStart = start_ + position + separator.Length();
  }
  // The last piece runs from after the final separator to the end, so "a::b::" with keepEmpty ends
  // with an empty piece.
  add(end_);
  return pieces;
}

ConstData ConstData::operator>>(Data target) const {
  const uint32_t count = std::min(Length(), target.Length());
  unsigned char* to = target.Start();
  for (uint32_t i = 0; i < count; ++i) to[i] = start_[i];
  return ConstData(start_ + count, end_);
}

bool operator==(ConstData a, ConstData b) {
  // Lengths are compared first, so memcmp only sees equal sizes and is skipped for empty ranges
  // whose pointers may be null.
  return a.Length() == b.Length() &&
         (a.IsEmpty() || std::memcmp(a.Start(), b.Start(), a.Length()) == 0);
}

bool operator<(ConstData a, ConstData b) { return Compare(a, b) < 0; }

int Compare(ConstData a, ConstData b) {
  const uint32_t common = std::min(a.Length(), b.Length());
  for (uint32_t i = 0; i < common; ++i) {
    // The bytes are unsigned, so 0xff against 0x00 gives 255, not a negative value.
    if (a[i] != b[i]) return int{a[i]} - int{b[i]};
  }
  if (a.Length() == b.Length()) return 0;
  // When the common part is equal, a proper prefix is less: "ab" against "abc" gives -1.
  return a.Length() < b.Length() ? -1 : 1;
}

int CompareReversed(ConstData a, ConstData b) {
  const uint32_t common = std::min(a.Length(), b.Length());
  for (uint32_t i = 1; i <= common; ++i) {
    // i counts back from the end, so i = 1 is the last byte of each range.
    const unsigned char x = a.End()[-static_cast<ptrdiff_t>(i)];
    const unsigned char y = b.End()[-static_cast<ptrdiff_t>(i)];
    if (x != y) return int{x} - int{y};
  }
  if (a.Length() == b.Length()) return 0;
  return a.Length() < b.Length() ? -1 : 1;
}

int Compare(ConstCString a, ConstCString b) {
  // The same pointer means the same text, so no bytes are read.
  if (a.Text() == b.Text()) return 0;
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a.Text());
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b.Text());
  for (;; ++x, ++y) {
    // Stops at the first difference or at a shared NUL. A text that ends first compares its 0, so
    // "ab" against "abc" gives -'c'.
    if (*x != *y || *x == 0) return int{*x} - int{*y};
  }
}

int Compare(ConstCString a, ConstData b) {
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a.Text());
  // A text that starts where the range starts counts as equal without reading either one, whatever
  // the range's length.
  if (x == b.Start()) return 0;
  for (const unsigned char* y = b.Start();; ++x, ++y) {
    const bool rangeDone = y == b.End();
    // If the text ends while range bytes remain, the result is -1 rather than a byte difference.
    if (*x == 0) return rangeDone ? 0 : -1;
    // A finished range reads as a 0 byte, so "abc" against "ab" gives 'c'.
    const unsigned char other = rangeDone ? 0 : *y;
    if (*x != other) return int{*x} - int{other};
  }
}

// Moves the start past bytes in Ascii::WhiteSpace() and stops at the first other byte, so an
// all-white range ends up empty at its end.
ConstData TrimLeadingAsciiWhitespace(ConstData d) {
  const unsigned char* start = d.Start();
  while (start != d.End() && Ascii::WhiteSpace().Contains(*start)) ++start;
  return ConstData(start, d.End());
}

ConstData TrimAsciiWhitespace(ConstData d) {
  const ConstData leading = TrimLeadingAsciiWhitespace(d);
  // The end walks back but never past the already trimmed start, so the two trims cannot cross.
  const unsigned char* end = leading.End();
  while (end != leading.Start() && Ascii::WhiteSpace().Contains(end[-1])) --end;
  return ConstData(leading.Start(), end);
}

std::string MakeString(ConstData d) {
  // A null range gives an empty string without passing a null pointer to std::string.
  if (d.IsNull()) return std::string();
  return std::string(d.Chars(), d.Length());
}

uint32_t TotalLength(ConstDataRopeReference rope) {
  uint32_t total = 0;
  for (const ConstData& piece : rope) total += piece.Length();
  return total;
}

std::string MakeString(ConstDataRopeReference rope) {
  std::string joined;
  joined.reserve(TotalLength(rope));
  for (const ConstData& piece : rope) {
    // Empty pieces are skipped, so null pieces never reach append.
    if (!piece.IsEmpty()) joined.append(piece.Chars(), piece.Length());
  }
  return joined;
}

Buffer& operator<<(Buffer& target, ConstBuffer& source) {
  const uint32_t count = std::min(target.Space(), source.Remaining());
  // memmove, because the two sides may share storage. Both cursors move by the same count, which
  // is 0 when either side is exhausted.
  if (count != 0) std::memmove(target.Cursor(), source.Cursor(), count);
  target.Advance(count);
  source.Advance(count);
  return target;
}

Buffer& operator<<(Buffer& target, ConstDataRopeReference rope) {
  // The returned rest starts at the new cursor and keeps the old end, so the buffer is rebuilt
  // from it.
  target = Buffer(target.Free() << rope);
  return target;
}

Data operator<<(Data target, ConstDataRopeReference rope) {
  unsigned char* cursor = target.Start();
  for (const ConstData& piece : rope) {
    // Each piece is cut to the space left. Once the target is full every later count is 0, but the
    // loop still walks the rest of the rope.
    const uint32_t count = std::min(piece.Length(), static_cast<uint32_t>(target.End() - cursor));
    if (count != 0) std::memmove(cursor, piece.Start(), count);
    cursor += count;
  }
  return Data(cursor, target.End());
}
