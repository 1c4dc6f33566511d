#include "Text/CheckedArithmetic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Sums and differences of two 64-bit values are exact in 128 bits, so the
// predicates are checked against the true result, not against their own logic.
using Wide = __int128;

template <typename T>
constexpr Wide WideMin = std::numeric_limits<T>::min();
template <typename T>
constexpr Wide WideMax = std::numeric_limits<T>::max();

std::string ToText(Wide v) {
  if (v == 0) return "0";
  const bool negative = v < 0;
  unsigned __int128 magnitude = negative ? 0 - static_cast<unsigned __int128>(v) : v;
  std::string digits;
  for (; magnitude != 0; magnitude /= 10) digits.insert(digits.begin(), char('0' + magnitude % 10));
  return negative ? "-" + digits : digits;
}

// For 0 <= v < 2^64.
Wide IntegerSquareRoot(Wide v) {
  Wide low = 0, high = Wide{1} << 32;
  while (low < high) {
    const Wide middle = (low + high + 1) / 2;
    if (middle * middle <= v) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return low;
}

template <typename T>
void AddIfInRange(std::vector<T>& values, Wide v) {
  if (v >= WideMin<T> && v <= WideMax<T>) values.push_back(static_cast<T>(v));
}

template <typename T>
void Deduplicate(std::vector<T>& values) {
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
}

// All values of an 8-bit type; for wider types the limits, the values next to
// 0, to the limits, to their halves and to the square roots of the limits,
// and the powers of two around half the width, with their neighbours.
template <typename T>
std::vector<T> BoundaryValues() {
  std::vector<T> values;
  if (sizeof(T) == 1) {
    for (Wide v = WideMin<T>; v <= WideMax<T>; ++v) values.push_back(static_cast<T>(v));
    return values;
  }
  const Wide min = WideMin<T>, max = WideMax<T>;
  const int bits = static_cast<int>(sizeof(T) * 8);
  std::vector<Wide> centres = {
      0, min, max, min / 2, max / 2, IntegerSquareRoot(max), -IntegerSquareRoot(max)};
  for (int k = bits / 2 - 1; k <= bits / 2 + 1; ++k) {
    centres.push_back(Wide{1} << k);
    centres.push_back(-(Wide{1} << k));
  }
  for (const Wide centre : centres) {
    for (Wide d = -2; d <= 2; ++d) AddIfInRange(values, centre + d);
  }
  Deduplicate(values);
  return values;
}

// The second arguments at which a predicate's answer changes for first
// argument a, given the limits of the result: L - a, a - L, L + a and L / a,
// each with its neighbours.
template <typename B>
std::vector<B> SecondArguments(Wide a, Wide resultMin, Wide resultMax) {
  std::vector<B> values = BoundaryValues<B>();
  for (const Wide limit : {resultMin, resultMax}) {
    std::vector<Wide> edges = {limit - a, a - limit, limit + a};
    if (a != 0) edges.push_back(limit / a);
    for (const Wide edge : edges) {
      for (Wide d = -1; d <= 1; ++d) AddIfInRange(values, edge + d);
    }
  }
  Deduplicate(values);
  return values;
}

// Checks predicate(a, b) against "exact(a, b) lies in resultMin..resultMax"
// for every boundary pair. Failures are reported without stopping, but the
// count is capped so that one broken predicate does not flood the log.
template <typename A, typename B, typename Predicate, typename Exact>
void ExpectExactAtBoundaries(const char* name, Predicate predicate, Exact exact, Wide resultMin,
                             Wide resultMax) {
  int failures = 0;
  for (const A a : BoundaryValues<A>()) {
    for (const B b : SecondArguments<B>(a, resultMin, resultMax)) {
      const Wide result = exact(Wide{a}, Wide{b});
      const bool representable = result >= resultMin && result <= resultMax;
      if (predicate(a, b) != representable && ++failures <= 10) {
        ADD_FAILURE() << name << "(" << ToText(a) << ", " << ToText(b) << ") should be "
                      << representable;
      }
    }
  }
  EXPECT_EQ(failures, 0) << name;
}

const auto kPlus = [](Wide a, Wide b) { return a + b; };
const auto kMinus = [](Wide a, Wide b) { return a - b; };
// Two 64-bit unsigned magnitudes can multiply past 2^127; such a product is
// far outside every result type, so the largest wide value stands in for it.
constexpr Wide kWideMax = static_cast<Wide>(~static_cast<unsigned __int128>(0) >> 1);
const auto kTimes = [](Wide a, Wide b) {
  Wide product;
  return __builtin_mul_overflow(a, b, &product) ? kWideMax : product;
};

template <typename S>
void ExpectExactForWidth() {
  using U = std::make_unsigned_t<S>;
  const Wide sMin = WideMin<S>, sMax = WideMax<S>, uMax = WideMax<U>;

  ExpectExactAtBoundaries<S, S>(
      "CanAdd", [](S a, S b) { return CanAdd(a, b); }, kPlus, sMin, sMax);
  ExpectExactAtBoundaries<U, U>(
      "CanAdd", [](U a, U b) { return CanAdd(a, b); }, kPlus, 0, uMax);
  ExpectExactAtBoundaries<S, U>(
      "CanAddSigned", [](S a, U b) { return CanAddSigned(a, b); }, kPlus, sMin, sMax);
  ExpectExactAtBoundaries<S, U>(
      "CanAddUnsigned", [](S a, U b) { return CanAddUnsigned(a, b); }, kPlus, 0, uMax);

  ExpectExactAtBoundaries<S, S>(
      "CanSubtract", [](S a, S b) { return CanSubtract(a, b); }, kMinus, sMin, sMax);
  ExpectExactAtBoundaries<U, U>(
      "CanSubtract", [](U a, U b) { return CanSubtract(a, b); }, kMinus, 0, uMax);
  ExpectExactAtBoundaries<S, U>(
      "CanSubtractSigned(S, U)", [](S a, U b) { return CanSubtractSigned(a, b); }, kMinus, sMin,
      sMax);
  ExpectExactAtBoundaries<U, S>(
      "CanSubtractSigned(U, S)", [](U a, S b) { return CanSubtractSigned(a, b); }, kMinus, sMin,
      sMax);
  ExpectExactAtBoundaries<U, U>(
      "CanSubtractSigned(U, U)", [](U a, U b) { return CanSubtractSigned(a, b); }, kMinus, sMin,
      sMax);
  ExpectExactAtBoundaries<S, U>(
      "CanSubtractUnsigned(S, U)", [](S a, U b) { return CanSubtractUnsigned(a, b); }, kMinus, 0,
      uMax);
  ExpectExactAtBoundaries<U, S>(
      "CanSubtractUnsigned(U, S)", [](U a, S b) { return CanSubtractUnsigned(a, b); }, kMinus, 0,
      uMax);

  ExpectExactAtBoundaries<S, S>(
      "CanMultiply", [](S a, S b) { return CanMultiply(a, b); }, kTimes, sMin, sMax);
  ExpectExactAtBoundaries<U, U>(
      "CanMultiply", [](U a, U b) { return CanMultiply(a, b); }, kTimes, 0, uMax);

  for (const S a : BoundaryValues<S>()) EXPECT_EQ(CanOverflowWithAdd(a), Wide{a} == sMax);
  for (const U a : BoundaryValues<U>()) EXPECT_EQ(CanOverflowWithAdd(a), Wide{a} == uMax);
}

TEST(CheckedArithmeticTest, ExactFor8BitOverEveryPair) { ExpectExactForWidth<signed char>(); }
TEST(CheckedArithmeticTest, ExactFor16BitAtBoundaries) { ExpectExactForWidth<short>(); }
TEST(CheckedArithmeticTest, ExactFor32BitAtBoundaries) { ExpectExactForWidth<int>(); }
TEST(CheckedArithmeticTest, ExactFor64BitAtBoundaries) {
  ExpectExactForWidth<long long>();
  ExpectExactForWidth<long>();  // the other spelling of 64 bits here
}

TEST(CheckedArithmeticTest, NamedCases) {
  EXPECT_TRUE(CanOverflowWithAdd(static_cast<unsigned char>(255)));
  EXPECT_FALSE(CanOverflowWithAdd(static_cast<unsigned char>(254)));
  EXPECT_FALSE(CanMultiply(-1, std::numeric_limits<int>::min()));
  EXPECT_FALSE(CanMultiply(std::numeric_limits<int>::min(), -1));
  EXPECT_TRUE(CanMultiply(-1, std::numeric_limits<int>::max()));
  static_assert(CanAdd(4294967294u, 1u) && !CanAdd(4294967295u, 1u), "usable in constants");
}

// The overload set is exactly the table: pairs outside it do not compile.
template <typename A, typename B, typename = void>
struct CanAddCallable : std::false_type {};
template <typename A, typename B>
struct CanAddCallable<A, B, std::void_t<decltype(CanAdd(A{}, B{}))>> : std::true_type {};
template <typename A, typename B, typename = void>
struct CanSubtractSignedCallable : std::false_type {};
template <typename A, typename B>
struct CanSubtractSignedCallable<A, B, std::void_t<decltype(CanSubtractSigned(A{}, B{}))>>
    : std::true_type {};
template <typename A, typename B, typename = void>
struct CanSubtractUnsignedCallable : std::false_type {};
template <typename A, typename B>
struct CanSubtractUnsignedCallable<A, B, std::void_t<decltype(CanSubtractUnsigned(A{}, B{}))>>
    : std::true_type {};
template <typename A, typename B, typename = void>
struct CanAddSignedCallable : std::false_type {};
template <typename A, typename B>
struct CanAddSignedCallable<A, B, std::void_t<decltype(CanAddSigned(A{}, B{}))>> : std::true_type {
};

static_assert(CanAddCallable<int, int>::value && CanAddCallable<unsigned, unsigned>::value);
static_assert(!CanAddCallable<int, unsigned>::value && !CanAddCallable<int, long long>::value);
static_assert(!CanAddCallable<char, char>::value && !CanAddCallable<bool, bool>::value);
static_assert(CanAddSignedCallable<short, unsigned short>::value);
static_assert(!CanAddSignedCallable<unsigned short, short>::value);
static_assert(!CanAddSignedCallable<int, unsigned short>::value);
static_assert(CanSubtractSignedCallable<unsigned, unsigned>::value);
static_assert(!CanSubtractSignedCallable<int, int>::value);
static_assert(!CanSubtractUnsignedCallable<unsigned, unsigned>::value);
static_assert(!CanSubtractUnsignedCallable<int, int>::value);

}  // namespace
