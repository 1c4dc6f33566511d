// Encoding tags and the text values that carry code units of one encoding.
//
// A tag is an empty type naming an encoding and its code unit; every text
// type is parameterised by it, so that UTF-8 bytes cannot be handed where
// local multibyte text is expected without an explicit conversion.
//
// Ownership: ConstArrayOf and UStringRef are views (own nothing, passed by
// value); AutoUString owns its block; AutoNullTerminated owns a copy only when
// it had to make one.
//
// They are plain values, like the byte ranges, and live with them at the
// bottom so that the platform glue can take UTF-8 text without the streams.
#ifndef KVE_TEXT_UNICODE_TEXT_H
#define KVE_TEXT_UNICODE_TEXT_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "Text/DebuggableException.h"

// Malformed UTF-8, or a surrogate without its partner in UTF-16.
class InvalidTextEncoding : public DebuggableException {};

struct UTF8 {
  using Unit = unsigned char;
};
// In the machine's byte order.
struct UTF16 {
  using Unit = char16_t;
};
// Code points, one unit each: the system library's wide character.
struct UTF32 {
  using Unit = char32_t;
};
// Whatever multibyte encoding the system library's current locale uses.
struct Local8Bit {
  using Unit = char;
};

// A read-only run of code units [start, end).
template <class Unit>
class ConstArrayOf {
 public:
  constexpr ConstArrayOf() = default;
  constexpr ConstArrayOf(const Unit* start, const Unit* end) : start_(start), end_(end) {}

  const Unit* Start() const { return start_; }
  const Unit* End() const { return end_; }
  uint32_t Length() const { return static_cast<uint32_t>(end_ - start_); }
  bool IsEmpty() const { return start_ == end_; }
  Unit operator[](uint32_t i) const { return start_[i]; }

 private:
  const Unit* start_ = nullptr;
  const Unit* end_ = nullptr;
};

// An owned string: a non-empty one is one block with a 0 unit after end; an
// empty one has both pointers null. Copies are deep.
template <class Tag>
class AutoUString {
 public:
  using Unit = typename Tag::Unit;

  AutoUString() = default;
  // Takes a block of length + 1 units whose last unit the caller has set to 0.
  AutoUString(std::unique_ptr<Unit[]> block, uint32_t length)
      : start_(std::move(block)), end_(start_.get() + length) {}

  AutoUString(const AutoUString& other) : AutoUString(Copy(other.Start(), other.End())) {}
  AutoUString& operator=(const AutoUString& other) {
    if (this != &other) *this = Copy(other.Start(), other.End());
    return *this;
  }
  AutoUString(AutoUString&& other) noexcept
      : start_(std::move(other.start_)), end_(std::exchange(other.end_, nullptr)) {}
  AutoUString& operator=(AutoUString&& other) noexcept {
    start_ = std::move(other.start_);
    end_ = std::exchange(other.end_, nullptr);
    return *this;
  }

  const Unit* Start() const { return start_.get(); }
  const Unit* End() const { return end_; }
  uint32_t Length() const { return static_cast<uint32_t>(end_ - start_.get()); }
  bool IsEmpty() const { return end_ == start_.get(); }
  // Implicit: the units are read wherever a unit range is read.
  // NOLINTNEXTLINE(google-explicit-constructor)
  operator ConstArrayOf<Unit>() const { return {Start(), End()}; }

  // The one way to make a block: null for an empty run, otherwise the units
  // and a 0 unit.
  static AutoUString Copy(const Unit* start, const Unit* end) {
    if (start == end) return AutoUString();
    const size_t length = static_cast<size_t>(end - start);
    std::unique_ptr<Unit[]> block(new Unit[length + 1]);
    std::copy(start, end, block.get());
    block[length] = 0;
    return AutoUString(std::move(block), static_cast<uint32_t>(length));
  }

 private:
  std::unique_ptr<Unit[]> start_;
  Unit* end_ = nullptr;
};

// A view of a string. terminated says that the unit at end is a 0 unit, so the
// string can go to functions expecting a terminator without a copy.
template <class Tag>
class UStringRef {
 public:
  using Unit = typename Tag::Unit;

  constexpr UStringRef() = default;
  constexpr UStringRef(const Unit* start, const Unit* end, bool terminated = false)
      : start_(start), end_(end), terminated_(terminated) {}
  // An owned string is terminated exactly when it has a block. Implicit: an
  // owned string is passed wherever a reference to one is read.
  // NOLINTNEXTLINE(google-explicit-constructor)
  UStringRef(const AutoUString<Tag>& owned)
      : UStringRef(owned.Start(), owned.End(), !owned.IsEmpty()) {}

  const Unit* Start() const { return start_; }
  const Unit* End() const { return end_; }
  bool Terminated() const { return terminated_; }
  uint32_t Length() const { return static_cast<uint32_t>(end_ - start_); }
  bool IsEmpty() const { return start_ == end_; }
  // Implicit: the units are read wherever a unit range is read.
  // NOLINTNEXTLINE(google-explicit-constructor)
  operator ConstArrayOf<Unit>() const { return {start_, end_}; }

 private:
  const Unit* start_ = nullptr;
  const Unit* end_ = nullptr;
  bool terminated_ = false;
};

template <class Tag>
AutoUString<Tag> MakeUString(const typename Tag::Unit* start, const typename Tag::Unit* end,
                             Tag /*tag*/) {
  return AutoUString<Tag>::Copy(start, end);
}

// A 0-terminated form of a run: the run itself when it is terminated, else a
// private copy with a 0 unit appended. An empty run always yields a shared
// empty string, so a null run never reaches a function that reads through it.
template <class Unit>
class AutoNullTerminated {
 public:
  AutoNullTerminated(const Unit* start, const Unit* end, bool terminated) {
    if (start == end) {
      text_ = EmptyString();
    } else if (terminated) {
      text_ = start;
    } else {
      const size_t length = static_cast<size_t>(end - start);
      copy_.reset(new Unit[length + 1]);
      std::copy(start, end, copy_.get());
      copy_[length] = 0;
      text_ = copy_.get();
    }
  }
  AutoNullTerminated(const AutoNullTerminated&) = delete;
  AutoNullTerminated& operator=(const AutoNullTerminated&) = delete;

  const Unit* Text() const { return text_; }
  bool IsCopy() const { return copy_ != nullptr; }

 private:
  static const Unit* EmptyString() {
    static const Unit empty[1] = {0};
    return empty;
  }

  std::unique_ptr<Unit[]> copy_;
  const Unit* text_ = nullptr;
};

#endif
