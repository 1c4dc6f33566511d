// Byte ranges and cursors: the views through which the library passes bytes
// around without copying them.
//
// Every type here is a view of two pointers. It owns nothing, is passed by
// value, and is valid only as long as the storage it points into. Lengths are
// unsigned 32-bit byte counts; positions are offsets from a range's start.
#ifndef KVE_TEXT_CONST_DATA_H
#define KVE_TEXT_CONST_DATA_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Text/DebuggableException.h"

// A single byte was put into a Buffer with no free space left.
class DataOverflow : public DebuggableException {};

// A read-only byte range [start, end). A default range has both ends null;
// an empty one has start == end.
class ConstData {
 public:
  constexpr ConstData() = default;
  constexpr ConstData(const unsigned char* start, const unsigned char* end)
      : start_(start), end_(end) {}
  // The typed forms keep ConstData(p, 0) from silently picking the two-pointer
  // constructor with a null end.
  ConstData(const unsigned char* start, uint32_t length) : start_(start), end_(start + length) {}
  ConstData(const char* start, uint32_t length)
      : ConstData(reinterpret_cast<const unsigned char*>(start), length) {}
  ConstData(const void* start, uint32_t length)
      : ConstData(static_cast<const unsigned char*>(start), length) {}
  // The range ends before the terminating NUL. Deliberately implicit so that
  // literals can be passed wherever bytes are expected.
  // NOLINTNEXTLINE(google-explicit-constructor)
  ConstData(const char* text)
      : start_(reinterpret_cast<const unsigned char*>(text)),
        end_(text ? start_ + std::strlen(text) : nullptr) {}
  explicit ConstData(const std::string& text)
      : ConstData(text.data(), static_cast<uint32_t>(text.size())) {}

  const unsigned char* Start() const { return start_; }
  const unsigned char* End() const { return end_; }
  const char* Chars() const { return reinterpret_cast<const char*>(start_); }
  uint32_t Length() const { return static_cast<uint32_t>(end_ - start_); }
  bool IsEmpty() const { return start_ == end_; }
  bool IsNull() const { return start_ == nullptr; }
  unsigned char operator[](uint32_t i) const { return start_[i]; }

  // Sub-views; positions and counts are clamped to the range.
  ConstData Prefix(uint32_t count) const;
  ConstData Suffix(uint32_t count) const;
  ConstData DropPrefix(uint32_t count) const;
  ConstData DropSuffix(uint32_t count) const;
  ConstData Slice(uint32_t position, uint32_t count) const;

  bool StartsWith(ConstData prefix) const;
  bool EndsWith(ConstData suffix) const;
  // -1 when absent, when needle is longer than this range, or when needle is empty.
  int32_t PositionOf(ConstData needle) const;
  bool Contains(ConstData needle) const;
  int32_t PositionOf(unsigned char byte) const;
  bool Contains(unsigned char byte) const;
  // Offsets of the non-overlapping occurrences, searched from the start.
  std::vector<uint32_t> PositionsOf(ConstData needle) const;
  std::vector<ConstData> Split(ConstData separator, bool trim, bool keepEmpty) const;

  // Copies as much as fits to the start of target, front to back; returns
  // what was not copied.
  ConstData operator>>(class Data target) const;

 private:
  const unsigned char* start_ = nullptr;
  const unsigned char* end_ = nullptr;
};

// A writable byte range, the target of copies.
class Data {
 public:
  constexpr Data() = default;
  constexpr Data(unsigned char* start, unsigned char* end) : start_(start), end_(end) {}
  Data(unsigned char* start, uint32_t length) : start_(start), end_(start + length) {}
  Data(char* start, uint32_t length) : Data(reinterpret_cast<unsigned char*>(start), length) {}
  Data(void* start, uint32_t length) : Data(static_cast<unsigned char*>(start), length) {}

  unsigned char* Start() const { return start_; }
  unsigned char* End() const { return end_; }
  char* Chars() const { return reinterpret_cast<char*>(start_); }
  uint32_t Length() const { return static_cast<uint32_t>(end_ - start_); }
  bool IsEmpty() const { return start_ == end_; }
  // Implicit: a writable range is read wherever bytes are read.
  // NOLINTNEXTLINE(google-explicit-constructor)
  operator ConstData() const { return ConstData(start_, end_); }

 private:
  unsigned char* start_ = nullptr;
  unsigned char* end_ = nullptr;
};

// A write cursor: [cursor, end) is the free space still to be filled.
class Buffer {
 public:
  constexpr Buffer() = default;
  explicit Buffer(Data space) : cursor_(space.Start()), end_(space.End()) {}
  Buffer(unsigned char* cursor, unsigned char* end) : cursor_(cursor), end_(end) {}

  unsigned char* Cursor() const { return cursor_; }
  unsigned char* End() const { return end_; }
  uint32_t Space() const { return static_cast<uint32_t>(end_ - cursor_); }
  bool IsFull() const { return cursor_ == end_; }
  Data Free() const { return Data(cursor_, end_); }

  // Throws DataOverflow, leaving the buffer unchanged, when it is full.
  void Put(unsigned char byte) {
    if (cursor_ == end_) throw DataOverflow();
    *cursor_++ = byte;
  }
  // Moves the cursor over count bytes the caller has filled in place.
  void Advance(uint32_t count) { cursor_ += count; }

 private:
  unsigned char* cursor_ = nullptr;
  unsigned char* end_ = nullptr;
};

// A read cursor: [cursor, end) is still to be read.
class ConstBuffer {
 public:
  constexpr ConstBuffer() = default;
  explicit ConstBuffer(ConstData bytes) : cursor_(bytes.Start()), end_(bytes.End()) {}

  const unsigned char* Cursor() const { return cursor_; }
  const unsigned char* End() const { return end_; }
  uint32_t Remaining() const { return static_cast<uint32_t>(end_ - cursor_); }
  bool IsEmpty() const { return cursor_ == end_; }
  ConstData Rest() const { return ConstData(cursor_, end_); }
  unsigned char Get() { return *cursor_++; }
  void Advance(uint32_t count) { cursor_ += count; }

 private:
  const unsigned char* cursor_ = nullptr;
  const unsigned char* end_ = nullptr;
};

// Several ranges standing for their concatenation, in array order. Owns
// neither the array nor the bytes.
class ConstDataRopeReference {
 public:
  constexpr ConstDataRopeReference() = default;
  constexpr ConstDataRopeReference(const ConstData* first, const ConstData* last)
      : first_(first), last_(last) {}
  template <size_t N>
  // Implicit: an array of pieces passes wherever a rope is read.
  // NOLINTNEXTLINE(google-explicit-constructor)
  constexpr ConstDataRopeReference(const ConstData (&pieces)[N])
      : first_(pieces), last_(pieces + N) {}

  const ConstData* begin() const { return first_; }
  const ConstData* end() const { return last_; }

 private:
  const ConstData* first_ = nullptr;
  const ConstData* last_ = nullptr;
};

// A read-only view of a NUL-terminated byte string.
class ConstCString {
 public:
  explicit ConstCString(const char* text) : text_(text) {}
  const char* Text() const { return text_; }

 private:
  const char* text_;
};

bool operator==(ConstData a, ConstData b);
inline bool operator!=(ConstData a, ConstData b) { return !(a == b); }
// Lexicographic on unsigned bytes; a proper prefix is less.
bool operator<(ConstData a, ConstData b);
// At the first difference, a-byte minus b-byte (-255..255); otherwise -1, 0 or 1
// by length.
int Compare(ConstData a, ConstData b);
// As Compare, but walking both ranges from their last byte backwards.
int CompareReversed(ConstData a, ConstData b);
int Compare(ConstCString a, ConstCString b);
int Compare(ConstCString a, ConstData b);

ConstData TrimLeadingAsciiWhitespace(ConstData d);
ConstData TrimAsciiWhitespace(ConstData d);

std::string MakeString(ConstData d);
uint32_t TotalLength(ConstDataRopeReference rope);
std::string MakeString(ConstDataRopeReference rope);

// Transfers that copy what fits and never throw; source and target may overlap.
Buffer& operator<<(Buffer& target, ConstBuffer& source);
Buffer& operator<<(Buffer& target, ConstDataRopeReference rope);
Data operator<<(Data target, ConstDataRopeReference rope);

#endif
