// Overflow predicates: each answers whether the exact result of an addition,
// subtraction or multiplication is representable in a named result type,
// without computing anything that could itself overflow.
//
// The arguments are integers of one width (8, 16, 32 or 64 bits) and must be
// of exactly the types a family accepts; mixing widths does not compile, so
// no silent conversion can change the question being asked.
//
//   CanAdd, CanSubtract, CanMultiply    (S, S) or (U, U)        result: the arguments' type
//   CanAddSigned                        (S, U)                  result: S
//   CanAddUnsigned                      (S, U)                  result: U
//   CanSubtractSigned                   (S, U), (U, S), (U, U)  result: S
//   CanSubtractUnsigned                 (S, U), (U, S)          result: U
//   CanOverflowWithAdd                  (T): adding 1 to T would overflow
#ifndef KVE_TEXT_CHECKED_ARITHMETIC_H
#define KVE_TEXT_CHECKED_ARITHMETIC_H

#include <limits>
#include <type_traits>

namespace checked_arithmetic_detail {

template <typename T>
constexpr bool IsOperand = std::is_same_v<T, signed char> || std::is_same_v<T, unsigned char> ||
                           std::is_same_v<T, short> || std::is_same_v<T, unsigned short> ||
                           std::is_same_v<T, int> || std::is_same_v<T, unsigned int> ||
                           std::is_same_v<T, long> || std::is_same_v<T, unsigned long> ||
                           std::is_same_v<T, long long> || std::is_same_v<T, unsigned long long>;

template <typename A, typename B>
constexpr bool SameWidth = IsOperand<A>&& IsOperand<B> && sizeof(A) == sizeof(B);

template <typename A, typename B>
constexpr bool BothSigned = SameWidth<A, B>&& std::is_signed_v<A>&& std::is_signed_v<B>;
template <typename A, typename B>
constexpr bool BothUnsigned = SameWidth<A, B>&& std::is_unsigned_v<A>&& std::is_unsigned_v<B>;
template <typename A, typename B>
constexpr bool SignedThenUnsigned = SameWidth<A, B>&& std::is_signed_v<A>&& std::is_unsigned_v<B>;
template <typename A, typename B>
constexpr bool UnsignedThenSigned = SameWidth<A, B>&& std::is_unsigned_v<A>&& std::is_signed_v<B>;

template <typename T>
constexpr T Max = std::numeric_limits<T>::max();
template <typename T>
constexpr T Min = std::numeric_limits<T>::min();

// The magnitude of a negative value, computed in the unsigned type of its
// width: modular arithmetic gives it exactly, the minimum included.
template <typename S>
constexpr std::make_unsigned_t<S> Magnitude(S negative) {
  using U = std::make_unsigned_t<S>;
  return static_cast<U>(U{0} - static_cast<U>(negative));
}

// Narrow types promote to int, where their product is exact.
template <typename T>
constexpr bool IsNarrow = sizeof(T) < sizeof(int);

}  // namespace checked_arithmetic_detail

template <typename T>
constexpr std::enable_if_t<checked_arithmetic_detail::BothSigned<T, T>, bool> CanAdd(T a, T b) {
  using namespace checked_arithmetic_detail;
  return a < 0 ? b >= Min<T> - a : b <= Max<T> - a;
}

template <typename T>
constexpr std::enable_if_t<checked_arithmetic_detail::BothUnsigned<T, T>, bool> CanAdd(T a, T b) {
  return b <= static_cast<T>(checked_arithmetic_detail::Max<T> - a);
}

template <typename S, typename U>
constexpr std::enable_if_t<checked_arithmetic_detail::SignedThenUnsigned<S, U>, bool> CanAddSigned(
    S a, U b) {
  using namespace checked_arithmetic_detail;
  // Max<S> - a lies in 0..Max<U> for every a, so U holds the headroom.
  return b <= static_cast<U>(static_cast<U>(Max<S>) - static_cast<U>(a));
}

template <typename S, typename U>
constexpr std::enable_if_t<checked_arithmetic_detail::SignedThenUnsigned<S, U>, bool>
CanAddUnsigned(S a, U b) {
  using namespace checked_arithmetic_detail;
  if (a < 0) return b >= Magnitude(a);
  return b <= static_cast<U>(Max<U> - static_cast<U>(a));
}

template <typename T>
constexpr std::enable_if_t<checked_arithmetic_detail::IsOperand<T>, bool> CanOverflowWithAdd(T a) {
  return a == checked_arithmetic_detail::Max<T>;
}

template <typename T>
constexpr std::enable_if_t<checked_arithmetic_detail::BothSigned<T, T>, bool> CanSubtract(T a,
                                                                                          T b) {
  using namespace checked_arithmetic_detail;
  return b < 0 ? a <= Max<T> + b : a >= Min<T> + b;
}

template <typename T>
constexpr std::enable_if_t<checked_arithmetic_detail::BothUnsigned<T, T>, bool> CanSubtract(T a,
                                                                                            T b) {
  return a >= b;
}

// (S, U) into S: a - b is at most a, so only the lower limit can be crossed.
template <typename S, typename U>
constexpr std::enable_if_t<checked_arithmetic_detail::SignedThenUnsigned<S, U>, bool>
CanSubtractSigned(S a, U b) {
  using namespace checked_arithmetic_detail;
  // a - Min<S> lies in 0..Max<U>.
  return b <= static_cast<U>(static_cast<U>(a) - static_cast<U>(Min<S>));
}

// (U, S) into S: a - b is at least -Max<S>, so only the upper limit can be crossed.
template <typename U, typename S>
constexpr std::enable_if_t<checked_arithmetic_detail::UnsignedThenSigned<U, S>, bool>
CanSubtractSigned(U a, S b) {
  using namespace checked_arithmetic_detail;
  if (b >= 0) return a <= static_cast<U>(static_cast<U>(Max<S>) + static_cast<U>(b));
  const S headroom = static_cast<S>(Max<S> + b);  // in -1..Max<S> - 1
  return headroom >= 0 && a <= static_cast<U>(headroom);
}

// (U, U) into S of the same width.
template <typename U, typename V>
constexpr std::enable_if_t<checked_arithmetic_detail::BothUnsigned<U, V> && std::is_same_v<U, V>,
                           bool>
CanSubtractSigned(U a, V b) {
  using namespace checked_arithmetic_detail;
  using S = std::make_signed_t<U>;
  if (a >= b) return static_cast<U>(a - b) <= static_cast<U>(Max<S>);
  return static_cast<U>(b - a) <= Magnitude(Min<S>);
}

// (S, U) into U: the result must not be negative; it never exceeds Max<S>.
template <typename S, typename U>
constexpr std::enable_if_t<checked_arithmetic_detail::SignedThenUnsigned<S, U>, bool>
CanSubtractUnsigned(S a, U b) {
  return a >= 0 && static_cast<U>(a) >= b;
}

// (U, S) into U.
template <typename U, typename S>
constexpr std::enable_if_t<checked_arithmetic_detail::UnsignedThenSigned<U, S>, bool>
CanSubtractUnsigned(U a, S b) {
  using namespace checked_arithmetic_detail;
  if (b >= 0) return a >= static_cast<U>(b);
  return a <= static_cast<U>(Max<U> - Magnitude(b));
}

template <typename T>
constexpr std::enable_if_t<checked_arithmetic_detail::BothUnsigned<T, T>, bool> CanMultiply(T a,
                                                                                            T b) {
  return a == 0 || b <= static_cast<T>(checked_arithmetic_detail::Max<T> / a);
}

template <typename T>
constexpr std::enable_if_t<checked_arithmetic_detail::BothSigned<T, T>, bool> CanMultiply(T a,
                                                                                          T b) {
  using namespace checked_arithmetic_detail;
  if (a == 0 || b == 0) return true;
  if constexpr (IsNarrow<T>) {
    const int product = int{a} * int{b};
    return product >= Min<T> && product <= Max<T>;
  } else {
    // -1 is the one divisor for which Min / a itself overflows.
    if (a == -1) return b != Min<T>;
    if ((a > 0) == (b > 0)) return a > 0 ? b <= Max<T> / a : b >= Max<T> / a;
    return a > 0 ? b >= Min<T> / a : b <= Min<T> / a;
  }
}

#endif
