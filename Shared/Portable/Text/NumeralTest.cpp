/*
 * Checks Numeral, the zero-padded makers and the readers. Numeral output is compared with printf
 * for every integer type in bases 8, 10 and 16; other tests cover extreme bases, the
 * length-prefixed form, padding, writes kept inside the area, prepending digits and copies that
 * outlive the original. Maker tests cover padding edges, capacity limits and the error string.
 * Reader tests try every single byte, overflow edges for each width and sign, what is left in the
 * output after a failure, and the throwing and defaulting wrappers.
 */
#include "Text/Numeral.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace {

std::string Text(const Numeral& n) { return MakeString(static_cast<ConstData>(n)); }

// pascal[0] is the length byte and the characters follow it. Comparing this with Text checks that
// Frame kept the length in step with the digits.
std::string PascalText(const Numeral& n) {
  const unsigned char* pascal = n;
  return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
}

// The expected text in base 8, 10 or 16, from the C library.
std::string Printed(long long value, bool isSigned, unsigned base) {
  // The magnitude is printed as unsigned, because %llo and %llx have no negative form, and the
  // sign is added separately. For unsigned T, isSigned is false, so unsigned long long max, which
  // arrives here as -1, is printed from its bits as 18446744073709551615.
  const unsigned long long bits = static_cast<unsigned long long>(value);
  const bool negative = isSigned && value < 0;
  const unsigned long long magnitude = negative ? 0 - bits : bits;
  const char* format = base == 8 ? "%llo" : base == 10 ? "%llu" : "%llx";
  char digits[32];
  std::snprintf(digits, sizeof digits, format, magnitude);
  return (negative ? "-" : "") + std::string(digits);
}

template <typename T>
void ExpectRendersLikePrintf() {
  using Limits = std::numeric_limits<T>;
  // Covers both limits and their neighbours, plus values on either side of a new digit in each
  // base (7/8 for octal, 10 for decimal, 15/16 for hex). The last entry is -1 for signed types and
  // 2 for unsigned ones.
  const T values[] = {Limits::min(), static_cast<T>(Limits::min() + 1),
                      T(0),          T(1),
                      T(7),          T(8),
                      T(10),         T(15),
                      T(16),         static_cast<T>(Limits::max() - 1),
                      Limits::max(), static_cast<T>(Limits::is_signed ? -1 : 2)};
  for (const T value : values) {
    for (const unsigned base : {8u, 10u, 16u}) {
      SCOPED_TRACE(std::to_string(static_cast<long long>(value)) + " base " + std::to_string(base));
      // Numeral has a constructor for each of the ten integer types, so each T gets its own exact
      // overload with no conversion.
      const Numeral n(value, base);
      const std::string expected = Printed(static_cast<long long>(value), Limits::is_signed, base);
      EXPECT_EQ(Text(n), expected);
      EXPECT_EQ(PascalText(n), expected);
      // All three conversions must give the same text.
      EXPECT_EQ(MakeString(static_cast<ConstData>(static_cast<USAsciiString>(n))), expected);
    }
  }
}

TEST(NumeralTest, EveryIntegerTypeRendersInEveryCommonBase) {
  ExpectRendersLikePrintf<signed char>();
  ExpectRendersLikePrintf<unsigned char>();
  ExpectRendersLikePrintf<short>();
  ExpectRendersLikePrintf<unsigned short>();
  ExpectRendersLikePrintf<int>();
  ExpectRendersLikePrintf<unsigned int>();
  ExpectRendersLikePrintf<long>();
  ExpectRendersLikePrintf<unsigned long>();
  ExpectRendersLikePrintf<long long>();
  ExpectRendersLikePrintf<unsigned long long>();
}

TEST(NumeralTest, ExtremeBasesFillTheArea) {
  // The longest texts: 64 binary digits, and a sign before 64 of them.
  EXPECT_EQ(Text(Numeral(std::numeric_limits<unsigned long long>::max(), 2)), std::string(64, '1'));
  // The most negative value in base 2 is '1' followed by 63 zeros. The 64 digits, the sign and the
  // length byte fill all 66 bytes of the area.
  const Numeral mostNegative(std::numeric_limits<long long>::min(), 2);
  EXPECT_EQ(Text(mostNegative), "-1" + std::string(63, '0'));
  EXPECT_EQ(PascalText(mostNegative), Text(mostNegative));
  EXPECT_EQ(Text(Numeral(0u, 2)), "0");
  EXPECT_EQ(Text(Numeral(35, 36)), "z");
  // -36 in base 36 is one 36 and no units, so "-10".
  EXPECT_EQ(Text(Numeral(-36, 36)), "-10");
  EXPECT_EQ(Text(Numeral(static_cast<signed char>(-128), 10)), "-128");
}

TEST(NumeralTest, LengthPrefixedForm) {
  const Numeral n(-5, 10);
  const unsigned char* pascal = n;
  // The length 2 counts the sign as well as the digit.
  EXPECT_EQ(pascal[0], 2);
  EXPECT_EQ(pascal[1], '-');
  EXPECT_EQ(pascal[2], '5');
}

TEST(NumeralTest, SignAndDigit) {
  EXPECT_EQ(Numeral::Sign(static_cast<signed char>(-1)), '-');
  // Zero gets ' ', not '+', for signed and unsigned types alike.
  EXPECT_EQ(Numeral::Sign(static_cast<short>(0)), ' ');
  EXPECT_EQ(Numeral::Sign(1), '+');
  EXPECT_EQ(Numeral::Sign(std::numeric_limits<long long>::min()), '-');
  EXPECT_EQ(Numeral::Sign(std::numeric_limits<unsigned long long>::max()), '+');
  EXPECT_EQ(Numeral::Sign(0u), ' ');
  const std::string digits = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (unsigned d = 0; d < 36; ++d) EXPECT_EQ(Numeral::Digit(d), digits[d]) << d;
}

// The width counts digits only. A width smaller than the digit count changes nothing, and width 0
// still leaves "0" because rendering always writes at least one digit, unlike the makers.
TEST(NumeralTest, PaddingCountsDigitsNotTheSign) {
  struct Case {
    long long value;
    unsigned width;
    const char* text;
  } cases[] = {
      {-5, 3, "-005"}, {5, 3, "005"}, {1234, 2, "1234"}, {0, 0, "0"}, {0, 1, "0"}, {7, 4, "0007"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Numeral n(c.value, 10);
    n.PadTo(c.width);
    EXPECT_EQ(Text(n), c.text);
    EXPECT_EQ(PascalText(n), c.text);
  }
  Numeral full(-1, 10);
  full.PadTo(64);
  // The 64 digit places (63 zeros and the '1') plus the sign and length byte fill the area
  // exactly.
  EXPECT_EQ(Text(full), "-" + std::string(63, '0') + "1");
  EXPECT_EQ(PascalText(full), Text(full));
}

TEST(NumeralTest, NoWritesOutsideTheArea) {
  Numeral n(-1, 10);
  // 65 is rejected before anything is written, so the text stays "-1".
  EXPECT_THROW(n.PadTo(65), DataOverflow);
  EXPECT_EQ(Text(n), "-1");

  Numeral longest(std::numeric_limits<unsigned long long>::max(), 2);
  // The area is already full, so the first digit hits the room check; start_ is put back and the
  // frame rewritten, which keeps both views at 64 ones.
  EXPECT_THROW(longest.MakeDigits(1, 10), DataOverflow);
  EXPECT_EQ(Text(longest), std::string(64, '1'));
  EXPECT_EQ(PascalText(longest), std::string(64, '1'));

  // A base below 2 has no finite digit text (and base 0 no division).
  EXPECT_THROW(Numeral(5, 1), DataOverflow);
  EXPECT_THROW(Numeral(5, 0), DataOverflow);
}

TEST(NumeralTest, MakeDigitsWritesInFrontOfTheDigits) {
  Numeral n(5u, 10);
  // MakeDigits writes in front of the existing "5"; the 64-bit call then adds 16 'f's for a
  // 19-digit text.
  n.MakeDigits(12, 10);
  EXPECT_EQ(Text(n), "125");
  n.MakeDigits64(std::numeric_limits<uint64_t>::max(), 16);
  EXPECT_EQ(Text(n), "ffffffffffffffff125");
}

TEST(NumeralTest, CopiesOwnTheirText) {
  auto original = std::make_unique<Numeral>(-42, 10);
  const Numeral copy(*original);
  Numeral assigned(0, 10);
  assigned = *original;
  // After the original is freed, the copy and the assigned numeral can only show "-42" if their
  // text is in their own areas.
  original.reset();  // a copy still pointing into it would now read freed memory
  EXPECT_EQ(Text(copy), "-42");
  EXPECT_EQ(PascalText(assigned), "-42");
}

// Covers zero with and without padding, padding that exactly fills the capacity (10 digits; 11
// bytes counting the sign), the most negative values, and lower-case hex.
TEST(NumeralMakersTest, ZeroPaddedText) {
  struct Case {
    const char* name;
    std::function<std::string()> make;
    const char* text;
  } cases[] = {
      {"dec 0/0", [] { return MakeString(MakeAsciiDecimalNumeral(0, 0)); }, ""},
      {"dec 0/1", [] { return MakeString(MakeAsciiDecimalNumeral(0, 1)); }, "0"},
      {"dec 7/3", [] { return MakeString(MakeAsciiDecimalNumeral(7, 3)); }, "007"},
      {"dec 1234/2", [] { return MakeString(MakeAsciiDecimalNumeral(1234, 2)); }, "1234"},
      {"dec max/0", [] { return MakeString(MakeAsciiDecimalNumeral(4294967295u, 0)); },
       "4294967295"},
      {"dec 5/10", [] { return MakeString(MakeAsciiDecimalNumeral(5, 10)); }, "0000000005"},
      {"dec64 max/0", [] { return MakeString(MakeAsciiDecimalNumeral64(UINT64_MAX, 0)); },
       "18446744073709551615"},
      {"dec64 1/20", [] { return MakeString(MakeAsciiDecimalNumeral64(1, 20)); },
       "00000000000000000001"},
      {"dec64 10/0", [] { return MakeString(MakeAsciiDecimalNumeral64(10, 0)); }, "10"},
      {"signed -5/3", [] { return MakeString(MakeAsciiSignedDecimalNumeral(-5, 3)); }, "-005"},
      {"signed 5/3", [] { return MakeString(MakeAsciiSignedDecimalNumeral(5, 3)); }, "005"},
      {"signed min", [] { return MakeString(MakeAsciiSignedDecimalNumeral(INT32_MIN, 1)); },
       "-2147483648"},
      {"signed -5/10", [] { return MakeString(MakeAsciiSignedDecimalNumeral(-5, 10)); },
       "-0000000005"},
      {"signed 5/11", [] { return MakeString(MakeAsciiSignedDecimalNumeral(5, 11)); },
       "00000000005"},
      {"signed64 min", [] { return MakeString(MakeAsciiSignedDecimalNumeral64(INT64_MIN, 0)); },
       "-9223372036854775808"},
      {"signed64 -1/20", [] { return MakeString(MakeAsciiSignedDecimalNumeral64(-1, 20)); },
       "-00000000000000000001"},
      {"hex 255/4", [] { return MakeString(MakeAsciiHexNumeral(255, 4)); }, "00ff"},
      {"hex 0/0", [] { return MakeString(MakeAsciiHexNumeral(0, 0)); }, ""},
      {"hex 0xABCDEF12/0", [] { return MakeString(MakeAsciiHexNumeral(0xABCDEF12u, 0)); },
       "abcdef12"},
      {"hex64 max/0", [] { return MakeString(MakeAsciiHexNumeral64(UINT64_MAX, 0)); },
       "ffffffffffffffff"},
      {"hex64 16/16", [] { return MakeString(MakeAsciiHexNumeral64(16, 16)); }, "0000000000000010"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.make(), c.text);
  }
  // CString is expected to end at the three digits.
  EXPECT_STREQ(MakeAsciiHexNumeral(10, 3).CString(), "00a");  // terminated
}

TEST(NumeralMakersTest, PaddingBeyondCapacityThrows) {
  // The 32-bit makers get their limit from the narrower result capacity. The signed -5/11 case
  // passes the 64-bit maker with 12 bytes and then fails at the capacity of 11.
  EXPECT_THROW(MakeAsciiDecimalNumeral(5, 11), ConstDataCapacityExceeded);
  EXPECT_THROW(MakeAsciiHexNumeral(5, 9), ConstDataCapacityExceeded);
  EXPECT_THROW(MakeAsciiSignedDecimalNumeral(-5, 11), ConstDataCapacityExceeded);
  // The 64-bit makers refuse padding beyond their scratch area.
  EXPECT_THROW(MakeAsciiDecimalNumeral64(5, 21), ConstDataCapacityExceeded);
  EXPECT_THROW(MakeAsciiSignedDecimalNumeral64(-5, 21), ConstDataCapacityExceeded);
  EXPECT_THROW(MakeAsciiHexNumeral64(5, 17), ConstDataCapacityExceeded);
}

TEST(NumeralMakersTest, ErrorString) {
  EXPECT_EQ(MakeErrorString(42), "Unknown error: 42");
  // Zero still prints one digit because MakeErrorString pads to 1.
  EXPECT_EQ(MakeErrorString(0), "Unknown error: 0");
  EXPECT_EQ(MakeErrorString(4294967295u), "Unknown error: 4294967295");
}

constexpr auto kOk = ReadNumeralResult::success;
constexpr auto kNot = ReadNumeralResult::notANumeral;
constexpr auto kLarge = ReadNumeralResult::tooLarge;

// Texts that no reader accepts, whatever the base or sign handling.
const std::string kNeverNumerals[] = {"",     " 12", "12 ",  "1_000",
                                      "0x10", "1.0", "\xB9", std::string("1\0002", 3)};

// Every text fails either because it is empty or because a non-digit comes before any overflow;
// the three-byte text expects its middle zero byte to count as a non-digit rather than end the
// text.
TEST(NumeralReadersTest, RejectEverythingButDigits) {
  for (const std::string& text : kNeverNumerals) {
    SCOPED_TRACE(text);
    const ConstData bytes(text);
    unsigned long long u64 = 0;
    unsigned int u32 = 7;
    long long s64 = 0;
    int s32 = 7;
    EXPECT_EQ(TryReadAsciiDecimalNumeral(bytes, u64), kNot);
    EXPECT_EQ(TryReadAsciiDecimalNumeral(bytes, u32), kNot);
    EXPECT_EQ(TryReadAsciiDecimalNumeral(bytes, s64), kNot);
    EXPECT_EQ(TryReadAsciiDecimalNumeral(bytes, s32), kNot);
    EXPECT_EQ(TryReadAsciiHexNumeral(bytes, u32), kNot);
    // The 32-bit outputs keep 7 because ReadNarrowed writes only on success.
    EXPECT_EQ(u32, 7u);
    EXPECT_EQ(s32, 7);
  }
}

// Each of the 256 bytes alone: decimal digits pass both readers, hex letters of either case pass
// the hex reader, and every other byte, including those above 127, is notANumeral. std::stoull
// gives an independent expected value.
TEST(NumeralReadersTest, EverySingleByte) {
  for (int c = 0; c < 256; ++c) {
    SCOPED_TRACE(c);
    const unsigned char byte = static_cast<unsigned char>(c);
    const ConstData text(&byte, 1u);
    const bool decimal = c >= '0' && c <= '9';
    const bool hex = decimal || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    unsigned long long value = 99;
    ASSERT_EQ(TryReadAsciiDecimalNumeral(text, value), decimal ? kOk : kNot);
    if (decimal) {
      EXPECT_EQ(value, unsigned(c - '0'));
    }
    ASSERT_EQ(TryReadAsciiHexNumeral(text, value), hex ? kOk : kNot);
    if (hex) {
      EXPECT_EQ(value, std::stoull(std::string(1, char(c)), nullptr, 16));
    }
  }
}

// value64 is also the expected 32-bit value when result32 is success.
struct UnsignedCase {
  const char* text;
  ReadNumeralResult::Value result64;
  unsigned long long value64;
  ReadNumeralResult::Value result32;  // the 32-bit reader keeps its output on failure
};

template <size_t N>
void ExpectUnsignedReads(const UnsignedCase (&cases)[N],
                         ReadNumeralResult::Value (*read64)(ConstData, unsigned long long&),
                         ReadNumeralResult::Value (*read32)(ConstData, unsigned int&)) {
  for (const UnsignedCase& c : cases) {
    SCOPED_TRACE(c.text);
    unsigned long long value64 = 0;
    EXPECT_EQ(read64(c.text, value64), c.result64);
    if (c.result64 == kOk) {
      EXPECT_EQ(value64, c.value64);
    }
    // 12345 is a marker: it must survive each failed 32-bit read.
    unsigned int value32 = 12345;
    EXPECT_EQ(read32(c.text, value32), c.result32);
    EXPECT_EQ(value32, c.result32 == kOk ? c.value64 : 12345u);
  }
}

TEST(NumeralReadersTest, UnsignedDecimal) {
  // "4294967296" fits 64 bits but fails the 32-bit round trip. The 21-digit text overflows at its
  // last multiply. In "12x9..." the x comes before any overflow, so that text is notANumeral.
  const UnsignedCase cases[] = {
      {"0", kOk, 0, kOk},
      {"000000000000000000000000000042", kOk, 42, kOk},  // zeros never overflow
      {"4294967295", kOk, 4294967295u, kOk},
      {"4294967296", kOk, 4294967296u, kLarge},
      {"18446744073709551615", kOk, 18446744073709551615u, kLarge},
      {"18446744073709551616", kLarge, 0, kLarge},
      {"99999999999999999999", kLarge, 0, kLarge},
      {"184467440737095516150", kLarge, 0, kLarge},
      {"1844674407370955162x", kLarge, 0, kLarge},  // overflow is found before the x
      {"12x99999999999999999999", kNot, 0, kNot},
      {"+5", kNot, 0, kNot},
      {"-5", kNot, 0, kNot},
  };
  ExpectUnsignedReads(cases, TryReadAsciiDecimalNumeral, TryReadAsciiDecimalNumeral);
}

TEST(NumeralReadersTest, SignedDecimal) {
  // Boundaries of both widths on each side of zero. "-18446744073709551616" is tooLarge inside the
  // unsigned parse itself, before the signed range check.
  struct Case {
    const char* text;
    ReadNumeralResult::Value result64;
    long long value64;
    ReadNumeralResult::Value result32;
  } cases[] = {
      {"-0", kOk, 0, kOk},
      {"+7", kOk, 7, kOk},
      {"-7", kOk, -7, kOk},
      {"+", kNot, 0, kNot},
      {"-", kNot, 0, kNot},
      {"--5", kNot, 0, kNot},
      {"+-5", kNot, 0, kNot},
      {"- 5", kNot, 0, kNot},
      {"2147483647", kOk, 2147483647, kOk},
      {"2147483648", kOk, 2147483648, kLarge},
      {"-2147483648", kOk, -2147483648LL, kOk},
      {"-2147483649", kOk, -2147483649LL, kLarge},
      {"9223372036854775807", kOk, INT64_MAX, kLarge},
      {"+9223372036854775807", kOk, INT64_MAX, kLarge},
      {"9223372036854775808", kLarge, 0, kLarge},
      {"+9223372036854775808", kLarge, 0, kLarge},
      {"-9223372036854775808", kOk, INT64_MIN, kLarge},
      {"-9223372036854775809", kLarge, 0, kLarge},
      {"-18446744073709551616", kLarge, 0, kLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    long long value64 = 99;
    EXPECT_EQ(TryReadAsciiDecimalNumeral(c.text, value64), c.result64);
    // 99 must survive every failed read: the signed 64-bit reader assigns only after its range
    // check, and the int form writes only on success.
    EXPECT_EQ(value64, c.result64 == kOk ? c.value64 : 99);
    int value32 = 99;
    EXPECT_EQ(TryReadAsciiDecimalNumeral(c.text, value32), c.result32);
    EXPECT_EQ(value32, c.result32 == kOk ? c.value64 : 99);
  }
}

TEST(NumeralReadersTest, Hexadecimal) {
  // Upper, lower and mixed case digits; 2^32 and 2^64 mark the edges of the 32-bit and 64-bit
  // forms.
  const UnsignedCase cases[] = {
      {"FF", kOk, 255, kOk},
      {"ff", kOk, 255, kOk},
      {"0aBc", kOk, 0xabc, kOk},
      {"ffffffff", kOk, 0xffffffffu, kOk},
      {"100000000", kOk, 0x100000000u, kLarge},
      {"ffffffffffffffff", kOk, UINT64_MAX, kLarge},
      {"10000000000000000", kLarge, 0, kLarge},
      {"fg", kNot, 0, kNot},
  };
  ExpectUnsignedReads(cases, TryReadAsciiHexNumeral, TryReadAsciiHexNumeral);
}

TEST(NumeralReadersTest, ThrowingAndDefaultingWrappers) {
  // The values at the limits pass through the throwing wrappers.
  EXPECT_EQ(ReadAsciiDecimalNumeral64("18446744073709551615"), UINT64_MAX);
  EXPECT_EQ(ReadAsciiDecimalNumeral("4294967295"), 4294967295u);
  EXPECT_EQ(ReadAsciiSignedDecimalNumeral64("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(ReadAsciiSignedDecimalNumeral("-2147483648"), INT32_MIN);
  EXPECT_EQ(ReadAsciiHexNumeral64("Ff"), 255u);
  EXPECT_EQ(ReadAsciiHexNumeral("ffffffff"), 0xffffffffu);

  // Each wrapper maps notANumeral to NotANumeral and tooLarge to NumeralTooLarge.
  EXPECT_THROW(ReadAsciiDecimalNumeral64("x"), NotANumeral);
  EXPECT_THROW(ReadAsciiDecimalNumeral64("18446744073709551616"), NumeralTooLarge);
  EXPECT_THROW(ReadAsciiDecimalNumeral(""), NotANumeral);
  EXPECT_THROW(ReadAsciiDecimalNumeral("4294967296"), NumeralTooLarge);
  EXPECT_THROW(ReadAsciiSignedDecimalNumeral64("-"), NotANumeral);
  EXPECT_THROW(ReadAsciiSignedDecimalNumeral64("9223372036854775808"), NumeralTooLarge);
  EXPECT_THROW(ReadAsciiSignedDecimalNumeral("1 "), NotANumeral);
  EXPECT_THROW(ReadAsciiSignedDecimalNumeral("2147483648"), NumeralTooLarge);
  EXPECT_THROW(ReadAsciiHexNumeral64("0x1"), NotANumeral);
  EXPECT_THROW(ReadAsciiHexNumeral64("10000000000000000"), NumeralTooLarge);
  EXPECT_THROW(ReadAsciiHexNumeral("g"), NotANumeral);
  EXPECT_THROW(ReadAsciiHexNumeral("100000000"), NumeralTooLarge);

  // Any failure, whether a bad byte, an empty text or overflow, gives the fallback, while a valid
  // limit value is returned as read.
  EXPECT_EQ(ReadAsciiDecimalNumeral64WithDefault("12", 7), 12u);
  EXPECT_EQ(ReadAsciiDecimalNumeral64WithDefault("1x", 7), 7u);
  EXPECT_EQ(ReadAsciiDecimalNumeral64WithDefault("18446744073709551616", 7), 7u);
  EXPECT_EQ(ReadAsciiDecimalNumeral32WithDefault("4294967295", 7), 4294967295u);
  EXPECT_EQ(ReadAsciiDecimalNumeral32WithDefault("4294967296", 7), 7u);
  EXPECT_EQ(ReadAsciiSignedDecimalNumeral64WithDefault("-12", 7), -12);
  EXPECT_EQ(ReadAsciiSignedDecimalNumeral64WithDefault("", -7), -7);
  EXPECT_EQ(ReadAsciiSignedDecimalNumeral32WithDefault("-2147483649", -7), -7);
  EXPECT_EQ(ReadAsciiSignedDecimalNumeral32WithDefault("-2147483648", -7), INT32_MIN);
}

}  // namespace
