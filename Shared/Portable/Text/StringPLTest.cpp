/*
 * Checks StringPL with GoogleTest against the block layout its header describes. The tests cover
 * the shared empty block, exact and doubled capacities, and writes whose source lies in the
 * string's own characters. They also cover bounds that throw StringPLOutOfBoundsException,
 * searching, substrings, byte-wise comparison and case mapping under several locales. Each test
 * builds its own strings, so the tests share no state and can run in any order.
 */
#include "Text/StringPL.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <string>
#include <utility>

#include "testing/ScopedLocale.h"

namespace {

// Uses GetLength rather than the terminator, so embedded 0 bytes, as in the padded strings below,
// take part in the comparison.
std::string Bytes(const StringPL& s) { return std::string(s.AsChar(), s.GetLength()); }

// Six different ways of making an empty string must all end on the same block pointer, with
// capacity 1.
TEST(StringPLTest, EveryEmptyStringSharesOneReadOnlyBlock) {
  StringPL byDefault;
  const StringPL fromNull(nullptr);
  const StringPL fromEmpty("");
  const StringPL zeroLength("abc", 0u);
  const StringPL nullWithLength(nullptr, 5u);
  const StringPL copied(byDefault);
  const StringPL* const all[] = {&byDefault,  &fromNull,       &fromEmpty,
                                 &zeroLength, &nullWithLength, &copied};
  for (const StringPL* s : all) {
    EXPECT_EQ(s->GetLength(), 0u);
    EXPECT_EQ(s->GetBufferLength(), 1u);
    EXPECT_EQ(s->AsChar(), byDefault.AsChar());
    EXPECT_STREQ(s->AsChar(), "");
    EXPECT_TRUE(s->IsEmpty());
  }
  // None of these may write to the shared block (it would fault) or free it.
  byDefault.MakeEmpty();
  // Length 0 is accepted because it is below the shared block's capacity of 1.
  byDefault.SetStringLength(0);
  byDefault.MakeUpper();
  byDefault.Append("x", 0u);
  byDefault += "";
  // Replace returns the resulting length, which is 0 here because the string is empty.
  EXPECT_EQ(byDefault.Replace("a", "b"), 0u);
  EXPECT_EQ(byDefault.AsChar(), copied.AsChar());
  EXPECT_EQ(byDefault.GetBufferLength(), 1u);
}

// Capacity is length plus the terminator: "abc" gives 4.
TEST(StringPLTest, ConstructionCopiesWithExactCapacity) {
  const StringPL text("abc");
  EXPECT_EQ(Bytes(text), "abc");
  EXPECT_EQ(text.GetBufferLength(), 4u);

  // Copied up to the text's first 0 byte, padded to the requested length.
  const StringPL padded("ab\0z", 5u);
  // Only "ab" is copied, because copying stops at the source's 0 byte; the string is padded to 5
  // and gets capacity 6.
  EXPECT_EQ(padded.GetLength(), 5u);
  EXPECT_EQ(padded.GetBufferLength(), 6u);
  EXPECT_EQ(Bytes(padded), std::string("ab\0\0\0", 5));
  EXPECT_EQ(padded.AsChar()[5], '\0');

  const StringPL copy(padded);
  EXPECT_EQ(Bytes(copy), Bytes(padded));
  EXPECT_NE(copy.AsChar(), padded.AsChar());
  EXPECT_EQ(copy.GetBufferLength(), 6u);

  // A length of UINT32_MAX would need a capacity of UINT32_MAX + 1, which a uint32 header word
  // cannot hold.
  EXPECT_THROW(StringPL("a", UINT32_MAX), StringPLOutOfBoundsException);
  EXPECT_STREQ(StringPLOutOfBoundsException().what(), "StringPLOutOfBoundsException");
}

TEST(StringPLTest, AssignmentHandlesItsOwnCharacters) {
  StringPL s("hello world");
  // Assigning the string's own characters must leave the text intact.
  s = s.AsChar();
  EXPECT_EQ(Bytes(s), "hello world");
  s = s.AsChar() + 6;  // points into the block being replaced
  EXPECT_EQ(Bytes(s), "world");
  // The new block is exact: "world" plus terminator.
  EXPECT_EQ(s.GetBufferLength(), 6u);
  const StringPL& alias = s;
  s = alias;
  EXPECT_EQ(Bytes(s), "world");
  // A null text assigns the empty string.
  s = static_cast<const char*>(nullptr);
  EXPECT_EQ(s.GetLength(), 0u);

  StringPL moved(StringPL("abc"));
  StringPL target("xyz");
  target = std::move(moved);
  EXPECT_EQ(Bytes(target), "abc");
  // The moved-from state is what is checked.
  // NOLINTNEXTLINE(bugprone-use-after-move)
  EXPECT_EQ(moved.AsChar(), StringPL().AsChar());
}

// Each step doubles the capacity until the text fits. "abcd" needs 5 > 4, giving 8, and "abcdefgh"
// needs 9, giving 16. The 36-character text needs 37, so 16 becomes 32 and then 64.
TEST(StringPLTest, AppendDoublesTheCapacity) {
  struct Step {
    const char* text;
    uint32_t capacity;
  } steps[] = {{"abc", 4}, {"d", 8}, {"efg", 8}, {"h", 16}, {"ijklmnopqrstuvwxyz0123456789", 64}};
  StringPL s;
  std::string expected;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.text);
    s += step.text;
    expected += step.text;
    EXPECT_EQ(Bytes(s), expected);
    EXPECT_EQ(s.GetBufferLength(), step.capacity);
    EXPECT_EQ(s.AsChar()[s.GetLength()], '\0');
  }
  // operator+ copies "ab" with exact capacity 3, then appends "cd". The 5 bytes needed exceed 3,
  // so the capacity doubles to 6.
  const StringPL joined = StringPL("ab") + "cd";
  EXPECT_EQ(Bytes(joined), "abcd");
  EXPECT_EQ(joined.GetBufferLength(), 6u);

  StringPL padded("x");
  // Append pads like the length constructor: "yz" plus two 0 bytes. A null text appends 0 bytes
  // only.
  padded.Append("yz", 4u);
  EXPECT_EQ(Bytes(padded), std::string("xyz\0\0", 5));
  padded.Append(nullptr, 2u);
  EXPECT_EQ(Bytes(padded), std::string("xyz\0\0\0\0", 7));
}

TEST(StringPLTest, AppendOfItself) {
  StringPL grows("abc");  // capacity 4: the append reallocates while reading the old block
  grows += grows;
  EXPECT_EQ(Bytes(grows), "abcabc");
  StringPL inPlace;
  inPlace += "abcdefgh";
  inPlace.MakeEmpty();
  inPlace += "ab";  // capacity 16, length 2: room for the copy in place
  inPlace += inPlace.AsChar();
  EXPECT_EQ(Bytes(inPlace), "abab");
  // The source "bab" starts inside the string itself: "abab" becomes "ababbab".
  inPlace.Append(inPlace.AsChar() + 1, 3u);
  EXPECT_EQ(Bytes(inPlace), "ababbab");
}

TEST(StringPLTest, ImpossibleSizesThrowAndLeaveTheStringUnchanged) {
  StringPL s("abc");
  // Both counts are out of range; each throw must leave "abc" untouched.
  EXPECT_THROW(s.Append("x", UINT32_MAX - 4), StringPLOutOfBoundsException);
  EXPECT_THROW(s.Append("x", UINT32_MAX), StringPLOutOfBoundsException);
  EXPECT_EQ(Bytes(s), "abc");
  // The capacity of "abc" is 4 and n must be below it, so 4 throws and 2 is accepted.
  EXPECT_THROW(s.SetStringLength(4), StringPLOutOfBoundsException);
  s.SetStringLength(2);
  EXPECT_EQ(s.GetLength(), 2u);
  // The shared block has capacity 1, so only 0 is allowed there.
  EXPECT_THROW(StringPL().SetStringLength(1), StringPLOutOfBoundsException);
}

// Format starts from at least 64 and doubles. The table expects a capacity to be kept only when it
// exceeds the result length by 2 or more. So 62 stays at 64 and 63 goes to 128, while 126 stays at
// 128 and 127 goes to 256. A larger existing capacity is kept (5 in 200), or doubled when too
// small (199 goes from 200 to 400).
TEST(StringPLTest, FormatGrowsFrom64ByDoubling) {
  struct Case {
    uint32_t resultLength;
    uint32_t startCapacity;
    uint32_t capacity;
  } cases[] = {
      {0, 1, 64},    {62, 1, 64},   {63, 1, 128},  {100, 1, 128},
      {126, 1, 128}, {127, 1, 256}, {5, 200, 200}, {199, 200, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.resultLength << " from capacity " << c.startCapacity);
    StringPL s;
    if (c.startCapacity > 1) {
      // Assigning startCapacity - 1 characters gives exactly that capacity.
      s = std::string(c.startCapacity - 1, 'q').c_str();
    }
    const std::string expected(c.resultLength, 'x');
    EXPECT_EQ(s.Format("%s", expected.c_str()), c.resultLength);
    EXPECT_EQ(Bytes(s), expected);
    EXPECT_EQ(s.GetBufferLength(), c.capacity);
  }
  StringPL message;
  message.Format("%s '%d' %05.1f", "value", -42, 3.14159);
  // The format "%05.1f" pads 3.1 to a width of 5 with zeros.
  EXPECT_EQ(Bytes(message), "value '-42' 003.1");
}

TEST(StringPLTest, FormatMayReadItsOwnCharacters) {
  StringPL s("name");
  // Both %s arguments read the characters that Format is replacing.
  s.Format("<%s>%s</%s>", s.AsChar(), "text", s.AsChar());
  EXPECT_EQ(Bytes(s), "<name>text</name>");
  StringPL big(std::string(300, 'a').c_str());  // capacity 301, larger than 64
  big.Format("%s!", big.AsChar());
  EXPECT_EQ(Bytes(big), std::string(300, 'a') + "!");
}

// Matches are found left to right without overlap: "aaaa" gives "bb" and "aaa" gives "ba". A 0
// return is ambiguous, since it also comes from replacing "abc" with "".
TEST(StringPLTest, ReplaceScansOnceFromTheStart) {
  struct Case {
    bool noCase;
    const char* text;
    const char* oldText;
    const char* newText;
    const char* expected;
    uint32_t returned;
  } cases[] = {
      {false, "aaaa", "aa", "b", "bb", 2},
      {false, "aaa", "aa", "b", "ba", 2},
      {false, "abcabc", "b", "", "acac", 4},
      {false, "abc", "abc", "", "", 0},
      {false, "a.b.c", ".", "::", "a::b::c", 7},
      {false, "abc", "x", "y", "abc", 3},
      {false, "abc", "", "y", "abc", 0},
      {false, "abc", nullptr, "y", "abc", 0},
      {false, "ab", "abc", "y", "ab", 2},
      {false, "ABab", "ab", "x", "ABx", 3},
      // Inserted text is never matched again.
      {true, "aA", "A", "aa", "aaaa", 4},
      {true, "abAB", "ab", "abab", "abababab", 8},
      {true, "Content-TYPE: x", "content-type", "Type", "Type: x", 7},
      {true, "\xC9\xE9", "\xE9", "e",
       "\xC9"
       "e",
       2},
      {true, "xyz", "", "q", "xyz", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + (c.oldText ? c.oldText : "(null)"));
    StringPL s(c.text);
    const uint32_t returned =
        c.noCase ? s.ReplaceNoCase(c.oldText, c.newText) : s.Replace(c.oldText, c.newText);
    EXPECT_EQ(returned, c.returned);
    EXPECT_EQ(Bytes(s), c.expected);
  }
  // Both texts may point into the string being rebuilt.
  StringPL self("xyx");
  // Each "x" is replaced by "xyx", giving x|y|x → "xyxyxyx".
  self.Replace(self.AsChar() + 2, self.AsChar());  // "x" -> "xyx"
  EXPECT_EQ(Bytes(self), "xyxyxyx");
  StringPL selfNoCase("Ab");
  // "b" becomes "Ab", so the result is "AAb" with length 3.
  EXPECT_EQ(selfNoCase.ReplaceNoCase(selfNoCase.AsChar() + 1, selfNoCase.AsChar()), 3u);
  EXPECT_EQ(Bytes(selfNoCase), "AAb");
}

// Starts past the end give -1, while negative starts throw. An empty needle matches at the start,
// so at 7 (the end) but not at 8. ReverseFind's second argument skips that many characters from
// the end: on "abcabca", a skip of 1 passes index 6 and finds 3.
TEST(StringPLTest, Searches) {
  const StringPL s("abcabca");
  struct Case {
    const char* what;
    int found;
    int expected;
  } cases[] = {
      {"Find(bc, 0)", s.Find("bc", 0), 1},
      {"Find(bc, 2)", s.Find("bc", 2), 4},
      {"Find(bc, 5)", s.Find("bc", 5), -1},
      {"Find('', 0)", s.Find("", 0), 0},
      {"Find('', 7)", s.Find("", 7), 7},
      {"Find('', 8)", s.Find("", 8), -1},
      {"Find(a, 100)", s.Find("a", 100), -1},
      {"Find(abcabcab)", s.Find("abcabcab", 0), -1},
      {"Find('c', 3)", s.Find('c', 3), 5},
      {"Find('z', 0)", s.Find('z', 0), -1},
      {"Find('a', 7)", s.Find('a', 7), -1},
      {"ReverseFind('a', 0)", s.ReverseFind('a', 0), 6},
      {"ReverseFind('a', 1)", s.ReverseFind('a', 1), 3},
      {"ReverseFind('c', 0)", s.ReverseFind('c', 0), 5},
      {"ReverseFind('a', 7)", s.ReverseFind('a', 7), -1},
      {"ReverseFind('a', 100)", s.ReverseFind('a', 100), -1},
      {"FindNoCase(BCA, 0)", s.FindNoCase("BCA", 0), 1},
      {"FindNoCase(BCA, 2)", s.FindNoCase("BCA", 2), 4},
      {"FindNoCase(x, 0)", s.FindNoCase("x", 0), -1},
      {"FindNoCase('', 3)", s.FindNoCase("", 3), 3},
      {"ReverseFind on 'abca'", StringPL("abca").ReverseFind('a', 0), 3},
      {"ReverseFind(1) on 'abca'", StringPL("abca").ReverseFind('a', 1), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.found, c.expected);
  }
  EXPECT_TRUE(s.Contains("cab"));
  EXPECT_FALSE(s.Contains("CAB"));
  EXPECT_TRUE(s.ContainsNoCase("CAB"));
  EXPECT_TRUE(s.Contains('b'));
  EXPECT_FALSE(s.Contains('B'));
  EXPECT_THROW(s.Find("x", -1), StringPLOutOfBoundsException);
  EXPECT_THROW(s.Find('x', -1), StringPLOutOfBoundsException);
  EXPECT_THROW(s.ReverseFind('x', -1), StringPLOutOfBoundsException);
  EXPECT_THROW(s.FindNoCase("x", -1), StringPLOutOfBoundsException);
}

TEST(StringPLTest, SubstringsAndIndexing) {
  const StringPL s("abcde");
  struct Case {
    const char* what;
    StringPL result;
    const char* expected;
  } cases[] = {
      {"Mid(1, 2)", s.Mid(1, 2), "bc"}, {"Mid(3, 100)", s.Mid(3, 100), "de"},
      {"Mid(5, 5)", s.Mid(5, 5), ""},   {"Mid(0, 0)", s.Mid(0, 0), ""},
      {"Mid(2)", s.Mid(2), "cde"},      {"Mid(5)", s.Mid(5), ""},
      {"Left(2)", s.Left(2), "ab"},     {"Left(100)", s.Left(100), "abcde"},
      {"Right(2)", s.Right(2), "de"},   {"Right(100)", s.Right(100), "abcde"},
      {"Right(0)", s.Right(0), ""},     {"Left(0)", s.Left(0), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Bytes(c.result), c.expected);
    // Each substring has exact capacity, or 1 when it lands on the shared empty block.
    EXPECT_EQ(c.result.GetBufferLength(), std::max<uint32_t>(1, c.result.GetLength() + 1));
  }
  // Start 6 is past the length 5, so it throws; start 5 (the end) gave "".
  EXPECT_THROW(s.Mid(6, 0), StringPLOutOfBoundsException);
  EXPECT_THROW(s.Mid(-1, 1), StringPLOutOfBoundsException);
  EXPECT_THROW(s.Mid(0, -1), StringPLOutOfBoundsException);
  EXPECT_THROW(s.Mid(6), StringPLOutOfBoundsException);
  EXPECT_THROW(s.Left(-1), StringPLOutOfBoundsException);
  EXPECT_THROW(s.Right(-1), StringPLOutOfBoundsException);

  EXPECT_EQ(s.GetAt(0), 'a');
  EXPECT_EQ(s.GetAt(4), 'e');
  EXPECT_THROW(s.GetAt(5), StringPLOutOfBoundsException);
  EXPECT_THROW(s.GetAt(-1), StringPLOutOfBoundsException);
  EXPECT_THROW(StringPL().GetAt(0), StringPLOutOfBoundsException);
}

// Reduces the comparison results to -1, 0 or 1, since only their sign is specified.
int Sign(int n) { return (n > 0) - (n < 0); }

// "_" vs "a" expecting -1 without case means letters fold to lowercase ('_' is below 'a'). Folding
// to uppercase would put '_' above 'A'. Bytes above 127 compare as unsigned, so they sort after
// ASCII letters.
TEST(StringPLTest, ComparisonsAreBytewiseUnsigned) {
  struct Case {
    const char* a;
    const char* b;
    int compare;
    int compareNoCase;
  } cases[] = {
      {"abc", "abc", 0, 0},     {"abc", "abd", -1, -1}, {"abc", "ab", 1, 1}, {"", "a", -1, -1},
      {"ABC", "abc", -1, 0},    {"a_", "A^", 1, 1},     {"_", "a", -1, -1},  {"\xE9", "e", 1, 1},
      {"\xC9", "\xE9", -1, -1}, {"", nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + (c.b ? c.b : "(null)"));
    const StringPL a(c.a);
    EXPECT_EQ(Sign(a.Compare(c.b)), c.compare);
    EXPECT_EQ(Sign(a.CompareNoCase(c.b)), c.compareNoCase);
    EXPECT_EQ(a.Equals(c.b), c.compare == 0);
    EXPECT_EQ(a.EqualsIgnoringCase(c.b), c.compareNoCase == 0);
    if (c.b == nullptr) continue;
    const StringPL b(c.b);
    // Covers the TextComparisons operators with a StringPL on either side of a plain char pointer.
    EXPECT_EQ(a == b, c.compare == 0);
    EXPECT_EQ(a != c.b, c.compare != 0);
    EXPECT_EQ(a < b, c.compare < 0);
    EXPECT_EQ(c.a < b, c.compare < 0);
    EXPECT_EQ(a <= c.b, c.compare <= 0);
    EXPECT_EQ(c.a <= b, c.compare <= 0);
    EXPECT_EQ(a > b, c.compare > 0);
    EXPECT_EQ(c.a > b, c.compare > 0);
    EXPECT_EQ(a >= c.b, c.compare >= 0);
    EXPECT_EQ(c.a >= b, c.compare >= 0);
    EXPECT_EQ(c.a == b, c.compare == 0);
  }
}

// Every non-zero byte is mapped, and only A–Z and a–z may move, by 32. Locales that cannot be set
// are skipped.
TEST(StringPLTest, CaseMappingChangesOnlyAsciiLettersWhateverTheLocale) {
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  std::string lower = all;
  std::string upper = all;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  for (const char* locale : {"C", "C.UTF-8", "en_US.ISO-8859-1", "de_DE.ISO-8859-1"}) {
    const ScopedLocale scoped(LC_ALL, locale);
    if (!scoped.Succeeded()) continue;
    SCOPED_TRACE(locale);
    StringPL s(all.c_str());
    s.MakeLower();
    EXPECT_EQ(Bytes(s), lower);
    s.MakeUpper();
    EXPECT_EQ(Bytes(s), upper);
    // Bytes above 127 are not folded, so the raw unsigned order decides.
    EXPECT_EQ(StringPL("\xC9").CompareNoCase("\xE9") < 0, true);
  }
}

}  // namespace
