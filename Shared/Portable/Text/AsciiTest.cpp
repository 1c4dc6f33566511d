/*
 * Checks every declared set in Ascii.h by restating it as an independent predicate over all 256
 * byte values and comparing both the membership and the stated size. The case tables are compared
 * with the rule that the two alphabets lie 32 apart. The predicates, comparisons, conversions and
 * hex helpers are driven by small case tables. SCOPED_TRACE labels each case, so one failing row
 * does not hide the others.
 */
#include "Text/Ascii.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

// Inclusive at both ends, like ByteSet::AddRange, so each set below can be restated without using
// ByteSet.
bool In(int c, int first, int last) { return c >= first && c <= last; }

// The expected counts follow from the ranges: HexDigits is 10 + 6 + 6 = 22, Control is 32 + 1 =
// 33, and Unprintable is 256 - 94 = 162.
TEST(AsciiTest, EverySetHoldsExactlyItsMembers) {
  struct Case {
    const char* name;
    // Holding a reference is valid because each accessor returns its own static constant object.
    const ByteSet& set;
    std::function<bool(int)> member;
    unsigned count;
  } cases[] = {
      {"UppercaseAlphabet", Ascii::UppercaseAlphabet(), [](int c) { return In(c, 'A', 'Z'); }, 26},
      {"LowercaseAlphabet", Ascii::LowercaseAlphabet(), [](int c) { return In(c, 'a', 'z'); }, 26},
      {"Alphabetic", Ascii::Alphabetic(), [](int c) { return In(c, 'A', 'Z') || In(c, 'a', 'z'); },
       52},
      {"Alphabetic_", Ascii::Alphabetic_(),
       [](int c) { return In(c, 'A', 'Z') || In(c, 'a', 'z') || c == '_'; }, 53},
      {"Numeric", Ascii::Numeric(), [](int c) { return In(c, '0', '9'); }, 10},
      {"Alphanumeric", Ascii::Alphanumeric(),
       [](int c) { return In(c, '0', '9') || In(c, 'A', 'Z') || In(c, 'a', 'z'); }, 62},
      {"Alphanumeric_", Ascii::Alphanumeric_(),
       [](int c) { return In(c, '0', '9') || In(c, 'A', 'Z') || In(c, 'a', 'z') || c == '_'; }, 63},
      {"HexDigits", Ascii::HexDigits(),
       [](int c) { return In(c, '0', '9') || In(c, 'A', 'F') || In(c, 'a', 'f'); }, 22},
      {"Punctuation", Ascii::Punctuation(),
       [](int c) {
         // 94 visible bytes minus 10 digits and 52 letters leaves the 32 members counted below.
         return In(c, 33, 126) && !In(c, '0', '9') && !In(c, 'A', 'Z') && !In(c, 'a', 'z');
       },
       32},
      {"LinearWhiteSpace", Ascii::LinearWhiteSpace(), [](int c) { return c == 9 || c == 32; }, 2},
      {"WhiteSpace", Ascii::WhiteSpace(),
       [](int c) { return c == 9 || c == 10 || c == 13 || c == 32; }, 4},
      {"Control", Ascii::Control(), [](int c) { return In(c, 0, 31) || c == 127; }, 33},
      {"PlainText", Ascii::PlainText(), [](int c) { return In(c, 32, 126); }, 95},
      {"Printable", Ascii::Printable(), [](int c) { return In(c, 33, 126); }, 94},
      {"Unprintable", Ascii::Unprintable(), [](int c) { return !In(c, 33, 126); }, 162},
      {"Low", Ascii::Low(), [](int c) { return c < 128; }, 128},
      {"High", Ascii::High(), [](int c) { return c >= 128; }, 128},
  };
  for (const Case& set : cases) {
    SCOPED_TRACE(set.name);
    EXPECT_EQ(set.set.Count(), set.count);
    for (int c = 0; c < 256; ++c) {
      EXPECT_EQ(set.set.Contains(static_cast<unsigned char>(c)), set.member(c)) << "byte " << c;
    }
  }
}

// Equal addresses on repeated calls show that there is one object per accessor. Distinct addresses
// show that two accessors do not share an object.
TEST(AsciiTest, SetsAreSharedInstances) {
  EXPECT_EQ(&Ascii::WhiteSpace(), &Ascii::WhiteSpace());
  EXPECT_NE(&Ascii::WhiteSpace(), &Ascii::LinearWhiteSpace());
}

TEST(ByteSetTest, BuildingAndComplement) {
  ByteSet set;
  EXPECT_EQ(set.Count(), 0u);
  set.Add(0).Add(31).Add(32).Add(255);  // the ends of the first, second and last word
  EXPECT_EQ(set.Count(), 4u);
  for (int c = 0; c < 256; ++c) {
    SCOPED_TRACE(c);
    const bool member = c == 0 || c == 31 || c == 32 || c == 255;
    EXPECT_EQ(set.Contains(static_cast<unsigned char>(c)), member);
    EXPECT_EQ(set.Complement().Contains(static_cast<unsigned char>(c)), !member);
  }
  EXPECT_EQ(ByteSet().AddRange(250, 255).Count(), 6u);  // the range may end at 255
  EXPECT_EQ(ByteSet().AddRange(0, 255).Complement(), ByteSet());
  EXPECT_EQ(ByteSet().Add('a').Add(ByteSet().Add('b')), ByteSet().AddRange('a', 'b'));
  EXPECT_NE(ByteSet().Add('a'), ByteSet().Add('b'));
}

TEST(AsciiTest, CaseTablesMapOnlyTheAsciiLetters) {
  EXPECT_TRUE(Ascii::CaseTablesAreCorrect());
  for (int c = 0; c < 256; ++c) {
    SCOPED_TRACE(c);
    // 'a' - 'A' is 32, so a lower-case letter maps down by 32 and every other byte maps to itself.
    EXPECT_EQ(Ascii::uppercaseTable[c], In(c, 'a', 'z') ? c - 32 : c);
    EXPECT_EQ(Ascii::lowercaseTable[c], In(c, 'A', 'Z') ? c + 32 : c);
  }
}

// "@[`{" are the bytes just outside both alphabets, so a range that is off by one would change an
// answer. 0xE9 and 0xC9 lie above 127, so they have no case and leave both predicates true.
TEST(AsciiTest, IsLowercaseAndIsUppercase) {
  struct Case {
    const char* text;
    bool lower;
    bool upper;
  } cases[] = {
      {"", true, true},      {"abc-1", true, false},   {"ABC-1", false, true},
      {"aBc", false, false}, {"\xE9\xC9", true, true}, {"@[`{", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Ascii::IsLowercase(c.text), c.lower);
    EXPECT_EQ(Ascii::IsUppercase(c.text), c.upper);
  }
}

// For "a_" against "A^" the first bytes agree after mapping. The result is then '_' - '^' = 1
// under either table, because neither byte is a letter.
TEST(AsciiTest, CaseInsensitiveComparisons) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
    int lower;  // CompareLowercase
    int upper;  // CompareUppercase
  } cases[] = {
      {"Content-Type", "CONTENT-type", true, 0, 0},
      {"abc", "abcd", false, -1, -1},
      {"abcd", "ABC", false, 1, 1},
      {"", "", true, 0, 0},
      {"a_", "A^", false, '_' - '^', '_' - '^'},
      // '[' lies between the two alphabets, so the tables disagree about it.
      {"[", "A", false, '[' - 'a', '[' - 'A'},
      {"\xE9", "\xC9", false, 0xE9 - 0xC9, 0xE9 - 0xC9},  // no case above 127
      {"Zeta", "alpha", false, 'z' - 'a', 'Z' - 'A'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(Ascii::EqualIgnoringCase(ConstData(c.a), ConstData(c.b)), c.equal);
    EXPECT_EQ(Ascii::CompareLowercase(ConstData(c.a), ConstData(c.b)), c.lower);
    EXPECT_EQ(Ascii::CompareUppercase(ConstData(c.a), ConstData(c.b)), c.upper);
    // Only the zero test and the sign are compared here. For a text that ends first, the
    // NUL-terminated form returns a byte difference rather than -1 or 1, as the "abc"/"ab" case
    // below shows.
    EXPECT_EQ(Ascii::CompareLowercase(c.a, c.b) == 0, c.lower == 0);
    EXPECT_EQ(Ascii::CompareLowercase(c.a, c.b) < 0, c.lower < 0);
  }
  // Equal lengths are required even when the shorter is a case-blind prefix.
  EXPECT_FALSE(Ascii::EqualIgnoringCase("abc", "ABCD"));
}

// The NUL-terminated form orders texts as the range form does, for every pair
// of texts of at most one byte; in particular a text sorts before every
// longer text it starts, whatever the longer text's next byte is.
TEST(AsciiTest, TerminatedCompareAgreesWithRangeCompare) {
  // Reduces a result to -1, 0 or 1, because the two forms may differ in magnitude.
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  // x or y equal to 0 gives the empty text, so empty-against-one-byte pairs are included. ASSERT
  // stops at the first disagreement instead of logging up to 65536 failures.
  for (int x = 0; x < 256; ++x) {
    for (int y = 0; y < 256; ++y) {
      const char a[2] = {static_cast<char>(x), 0};
      const char b[2] = {static_cast<char>(y), 0};
      ASSERT_EQ(sign(Ascii::CompareLowercase(a, b)),
                sign(Ascii::CompareLowercase(ConstData(a), ConstData(b))))
          << x << " / " << y;
    }
  }
  // The three texts of a former ordering cycle.
  EXPECT_LT(Ascii::CompareLowercase("", "\xE9"), 0);
  EXPECT_LT(Ascii::CompareLowercase("", "a"), 0);
  // 0xE9 is greater than 'a' and is not case-mapped, so the high byte sorts after the letter.
  EXPECT_GT(Ascii::CompareLowercase("\xE9", "a"), 0);
  EXPECT_EQ(Ascii::CompareLowercase("ab", "ab"), 0);
  // The shorter text ends with NUL, so the result is 'c' - 0, not 1.
  EXPECT_EQ(Ascii::CompareLowercase("abc", "ab"), 'c');
}

// Holds each byte value once, in order, so a conversion of it exercises every table entry.
std::string AllBytes() {
  std::string bytes;
  for (int c = 0; c < 256; ++c) bytes.push_back(static_cast<char>(c));
  return bytes;
}

// Builds the expected output from the table itself. The test below therefore checks only that the
// conversions go through the tables, whose contents are checked above.
std::string MapAll(const std::array<unsigned char, 256>& table) {
  std::string mapped;
  for (int c = 0; c < 256; ++c) mapped.push_back(static_cast<char>(table[c]));
  return mapped;
}

TEST(AsciiTest, CaseConversionToString) {
  const std::string all = AllBytes();
  EXPECT_EQ(Ascii::LowerCase(ConstData(all)), MapAll(Ascii::lowercaseTable));
  EXPECT_EQ(Ascii::RaiseCase(ConstData(all)), MapAll(Ascii::uppercaseTable));
  EXPECT_EQ(Ascii::RaiseCase("MiXeD 1!\xE9"), "MIXED 1!\xE9");
  EXPECT_EQ(Ascii::LowerCase(ConstData()), "");
}

TEST(AsciiTest, CaseConversionIntoData) {
  // The two spare '.' bytes past the 3-byte window show whether a write went beyond the target.
  unsigned char target[5] = {'.', '.', '.', '.', '.'};
  // Five source bytes meet three bytes of room: "ABC" is written before DataOverflow is thrown,
  // and bytes 3 and 4 keep their '.'.
  EXPECT_THROW(Ascii::RaiseCase("abcde", Data(target, 3u)), DataOverflow);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(target), 5), "ABC..");

  EXPECT_NO_THROW(Ascii::LowerCase("XYZ", Data(target, 3u)));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(target), 5), "xyz..");

  // Source and target are the same memory, so each byte is read before it is overwritten in place.
  EXPECT_NO_THROW(Ascii::RaiseCase(ConstData(target, 3u), Data(target, 3u)));  // in place
  EXPECT_EQ(std::string(reinterpret_cast<char*>(target), 5), "XYZ..");
}

TEST(AsciiTest, CaseConversionBetweenCursors) {
  struct Case {
    uint32_t sourceLength;
    uint32_t space;
  } cases[] = {{0, 4}, {4, 0}, {3, 4}, {4, 4}, {4, 2}};
  const std::string source = "AbC!";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sourceLength) + " into " + std::to_string(c.space));
    std::string target(4, '.');
    ConstBuffer from(ConstData(source.data(), c.sourceLength));
    Buffer to(Data(&target[0], c.space));
    Ascii::LowerCase(from, to);
    // Both cursors must advance by the smaller size: for {4, 2}, two bytes "ab" are written and
    // the rest stays '.'.
    const uint32_t moved = std::min(c.sourceLength, c.space);
    EXPECT_EQ(from.Cursor(), reinterpret_cast<const unsigned char*>(source.data()) + moved);
    EXPECT_EQ(to.Cursor(), reinterpret_cast<unsigned char*>(&target[0]) + moved);
    EXPECT_EQ(target, std::string("abc!").substr(0, moved) + std::string(4 - moved, '.'));
  }
}

TEST(AsciiTest, HexDigits) {
  const char digits[] = "0123456789abcdef";
  for (unsigned d = 0; d < 16; ++d) {
    SCOPED_TRACE(d);
    EXPECT_EQ(Ascii::HexDigit(d), digits[d]);
    EXPECT_EQ(Ascii::HexDigitValue(static_cast<unsigned char>(digits[d])), d);
    // The uppercase table turns 'a'..'f' into 'A'..'F' and leaves digits unchanged. For 'A', (65 |
    // 32) - 87 = 97 - 87 = 10.
    EXPECT_EQ(Ascii::HexDigitValue(Ascii::uppercaseTable[static_cast<unsigned char>(digits[d])]),
              d);
  }
}

}  // namespace
