// An owned copy of at most N bytes held inline, so that short texts (numerals,
// date parts) can be returned by value without touching the heap. The byte
// after the copy is always 0, so it also serves as a NUL-terminated text.
#ifndef KVE_TEXT_CONST_DATA_OF_CAPACITY_H
#define KVE_TEXT_CONST_DATA_OF_CAPACITY_H

#include <cstdint>
#include <cstring>

#include "Text/ConstData.h"

// A ConstDataOfCapacity<N> was to hold more than N bytes.
class ConstDataCapacityExceeded : public DebuggableException {};

template <uint32_t N>
class ConstDataOfCapacity {
 public:
  ConstDataOfCapacity() { bytes_[0] = 0; }

  explicit ConstDataOfCapacity(ConstData source) {
    if (source.Length() > N) throw ConstDataCapacityExceeded();
    if (!source.IsEmpty()) std::memcpy(bytes_, source.Start(), source.Length());
    length_ = source.Length();
    bytes_[length_] = 0;
  }

  explicit ConstDataOfCapacity(ConstDataRopeReference rope) {
    if (TotalLength(rope) > N) throw ConstDataCapacityExceeded();
    const Data rest = Data(bytes_, N) << rope;
    length_ = static_cast<uint32_t>(rest.Start() - bytes_);
    bytes_[length_] = 0;
  }

  ConstDataOfCapacity(const ConstDataOfCapacity& other) { *this = other; }
  ConstDataOfCapacity& operator=(const ConstDataOfCapacity& other) {
    // Copy only the used bytes: the rest of the store is never read. Copying
    // onto itself would hand memcpy overlapping ranges.
    if (this == &other) return *this;
    length_ = other.length_;
    std::memcpy(bytes_, other.bytes_, length_ + 1);
    return *this;
  }

  static constexpr uint32_t Capacity() { return N; }
  uint32_t Length() const { return length_; }
  const unsigned char* Start() const { return bytes_; }
  const char* CString() const { return reinterpret_cast<const char*>(bytes_); }
  // Implicit: the text is read wherever bytes are read.
  // NOLINTNEXTLINE(google-explicit-constructor)
  operator ConstData() const { return ConstData(bytes_, length_); }

 private:
  uint32_t length_ = 0;
  unsigned char bytes_[N + 1];  // N bytes and the terminator
};

#endif
