// A half-open interval [first, end) of two values of one type; line framing
// uses it for byte positions in a stream.
#ifndef KVE_STREAMS_RANGE_H
#define KVE_STREAMS_RANGE_H

template <typename T>
struct Range {
  T first{};
  T end{};  // one past the last

  constexpr Range() = default;
  constexpr Range(T first, T end) : first(first), end(end) {}

  constexpr T Length() const { return end - first; }
  constexpr bool IsEmpty() const { return first == end; }

  friend constexpr bool operator==(const Range& a, const Range& b) {
    return a.first == b.first && a.end == b.end;
  }
  friend constexpr bool operator!=(const Range& a, const Range& b) { return !(a == b); }
};

#endif
