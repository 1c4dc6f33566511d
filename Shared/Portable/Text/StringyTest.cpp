/*
 * Checks Stringy through its public calls, mostly as tables of cases run in loops under
 * SCOPED_TRACE, so that a failure names its case. Show renders null and empty differently, and
 * every expectation about null versus empty goes through it. IsInline tells inline from heap
 * storage by whether the text pointer lies inside the object's own bytes, which lets the tests
 * check the 127-character boundary on construction, copy, move, assignment and appending.
 * Comparison results are reduced by Sign, so only their sign is checked.
 */
#include "Text/Stringy.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

// "(null)" for the null string, otherwise the characters between quotes, so
// that null and empty never look alike in a failure.
std::string Show(const Stringy& s) {
  if (s.IsNull()) return "(null)";
  return "'" + std::string(s.AsChar(), s.GetLength()) + "'";
}

// True when the characters lie within the object itself, that is in its inline buffer; a heap
// array lies outside it.
bool IsInline(const Stringy& s) {
  const char* object = reinterpret_cast<const char*>(&s);
  return s.AsChar() >= object && s.AsChar() < object + sizeof s;
}

// Maps any three-way result to -1, 0 or 1: for n = 7, (1) - (0) gives 1.
int Sign(int n) { return (n > 0) - (n < 0); }

TEST(StringyTest, NullAndEmptyAreDistinctStates) {
  const Stringy byDefault;
  const Stringy fromNull(nullptr);
  const Stringy fromEmpty("");
  EXPECT_EQ(Show(byDefault), "(null)");
  EXPECT_EQ(Show(fromNull), "(null)");
  EXPECT_EQ(Show(fromEmpty), "''");
  EXPECT_EQ(fromEmpty.GetLength(), 0u);
  EXPECT_EQ(fromEmpty[0], '\0');
  // A length of 0 gives null even though the bytes are there.
  EXPECT_EQ(Show(Stringy("abc", 0u)), "(null)");
  EXPECT_EQ(Show(Stringy(ConstData())), "(null)");
  // An empty range gives null even when it has a pointer.
  EXPECT_EQ(Show(Stringy(ConstData("", 0u))), "(null)");

  // Copies keep the state; assignment turns an empty source into null.
  EXPECT_EQ(Show(Stringy(fromEmpty)), "''");
  Stringy target("text");
  target = fromEmpty;
  EXPECT_EQ(Show(target), "(null)");
  // Unlike copy assignment above, assigning an empty plain text keeps the string empty.
  target = "";
  EXPECT_EQ(Show(target), "''");
  target = static_cast<const char*>(nullptr);
  EXPECT_EQ(Show(target), "(null)");
  Stringy moved("x");
  // Move assignment from an empty temporary gives null as well.
  moved = Stringy("");
  EXPECT_EQ(Show(moved), "(null)");

  // Compare, and so ==, sees null and empty as equal, while CompareNoCase puts null first.
  EXPECT_EQ(fromEmpty.Compare(byDefault), 0);
  EXPECT_TRUE(fromEmpty == byDefault);
  EXPECT_GT(fromEmpty.CompareNoCase(byDefault), 0);
  EXPECT_LT(byDefault.CompareNoCase(fromEmpty), 0);
  EXPECT_EQ(byDefault.CompareNoCase(fromNull), 0);
  // Two null strings are not equal ignoring case, although CompareNoCase calls them equal.
  EXPECT_FALSE(byDefault.EqualIgnoringCase(fromNull));
  EXPECT_TRUE(fromEmpty.EqualIgnoringCase(Stringy("")));
}

TEST(StringyTest, ConstructionFromBytes) {
  const unsigned char bytes[] = {'a', 0, 'b'};
  const Stringy withZero(bytes, 3u);
  EXPECT_EQ(withZero.GetLength(), 3u);
  EXPECT_EQ(withZero[1], '\0');
  EXPECT_EQ(withZero[2], 'b');
  EXPECT_EQ(withZero[3], '\0');
  EXPECT_EQ(withZero[4], '\0');
  // Any index past the length, up to UINT_MAX, reads as 0.
  EXPECT_EQ(withZero[UINT_MAX], '\0');
  EXPECT_EQ(Stringy()[0], '\0');
  EXPECT_EQ(Show(Stringy("abcdef", 2u)), "'ab'");
  EXPECT_EQ(Show(Stringy(ConstData("xyz"))), "'xyz'");
  // A length of UINT32_MAX needs UINT32_MAX + 1 bytes with the terminator, which does not fit in
  // 32 bits, so construction throws.
  EXPECT_THROW(Stringy("a", UINT32_MAX), StringyLengthTooLong);
  // The expected text is the class name preceded by its length, 20.
  EXPECT_STREQ(StringyLengthTooLong().what(), "20StringyLengthTooLong");
}

TEST(StringyTest, NumbersInDecimal) {
  struct Case {
    Stringy value;
    const char* expected;
  } cases[] = {
      {Stringy(0u), "0"},
      {Stringy(-42), "-42"},
      {Stringy(0), "0"},
      {Stringy(INT_MIN), "-2147483648"},
      {Stringy(INT_MAX), "2147483647"},
      {Stringy(UINT_MAX), "4294967295"},
      {Stringy(0ull), "0"},
      {Stringy(ULLONG_MAX), "18446744073709551615"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(Show(c.value), std::string("'") + c.expected + "'");
  }
}

// Texts up to 127 characters live in the string itself; longer ones in a
// heap array of exactly their size.
TEST(StringyTest, InlineUpTo127CharactersAndHeapBeyond) {
  // The lengths bracket the boundary: 127 characters plus the terminator make 128 bytes, the
  // inline size, while 128 characters need 129 and go to the heap.
  for (const uint32_t length : {1u, 63u, 64u, 126u, 127u, 128u, 129u, 300u}) {
    SCOPED_TRACE(length);
    const std::string text(length, 'x');
    const bool inlineExpected = length <= 127;

    Stringy s(text.c_str());
    EXPECT_EQ(IsInline(s), inlineExpected);
    const Stringy copy(s);
    EXPECT_EQ(IsInline(copy), inlineExpected);
    // A copy never shares characters with its source, whether inline or on the heap.
    EXPECT_NE(copy.AsChar(), s.AsChar());

    Stringy moved(std::move(s));
    EXPECT_EQ(Show(moved), "'" + text + "'");
    // The moved string is inline exactly when the source was.
    EXPECT_EQ(IsInline(moved), inlineExpected);
    // The moved-from state is what is checked.
    // NOLINTNEXTLINE(bugprone-use-after-move)
    EXPECT_TRUE(s.IsNull());

    Stringy assigned("short");
    assigned = copy;
    EXPECT_EQ(IsInline(assigned), inlineExpected);
    // After a long text, assigning a short one must bring the string back into its inline buffer.
    assigned = Stringy("back to short");
    EXPECT_TRUE(IsInline(assigned));
    EXPECT_EQ(Show(assigned), "'back to short'");

    Stringy grown(text.c_str());
    grown += 'y';
    EXPECT_EQ(Show(grown), "'" + text + "y'");
    // One more character crosses the boundary: a 127-character text grows to 128 characters and
    // moves to the heap.
    EXPECT_EQ(IsInline(grown), length + 1 <= 127);
  }
}

TEST(StringyTest, AppendingOntoItselfAcrossTheBoundary) {
  for (const uint32_t length : {1u, 63u, 64u, 100u, 200u}) {
    SCOPED_TRACE(length);
    std::string text;
    for (uint32_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);

    Stringy doubled(text.c_str());
    // Source and target are the same object, so the appended bytes come from the string being
    // grown; at length 63 the 126-character result stays inline, at 64 the 128-character result
    // leaves the inline buffer, and at 100 an inline source gives a heap result.
    doubled += doubled;
    EXPECT_EQ(Show(doubled), "'" + text + text + "'");
    EXPECT_EQ(IsInline(doubled), 2 * length <= 127);

    Stringy tail(text.c_str());
    // Appends a view into its own buffer that starts one byte in.
    tail += tail.AsConstData().DropPrefix(1);
    EXPECT_EQ(Show(tail), "'" + text + text.substr(1) + "'");

    // Joining two separate copies with operator+ must give the same text as doubling in place.
    Stringy sum = Stringy(text.c_str()) + Stringy(text.c_str());
    EXPECT_EQ(Show(sum), Show(doubled));

    // Assigning a piece of its own text, from the heap or the inline buffer.
    Stringy self(doubled);
    // The new text starts inside the old one: for length 64 a 128-character heap text gives a
    // 64-character inline one, for 200 a 400-character heap text gives a 200-character heap one,
    // and for 1 source and target lie in the same inline buffer.
    self = self.AsChar() + length;
    EXPECT_EQ(Show(self), "'" + text + "'");
    EXPECT_EQ(IsInline(self), length <= 127);
  }
}

TEST(StringyTest, AppendingKeepsNullAndEmptyApart) {
  struct Case {
    const char* what;
    Stringy result;
    const char* expected;
  } cases[] = {
      {"null += 'a'", Stringy() + 'a', "'a'"},
      {"null += 0 byte", Stringy() + '\0', "(null)"},
      {"null += null", Stringy() + Stringy(), "(null)"},
      {"null += empty", Stringy() + Stringy(""), "(null)"},
      {"empty += null", Stringy("") + Stringy(), "''"},
      {"empty += 0 byte", Stringy("") + '\0', "''"},
      {"'ab' += 'c'", Stringy("ab") + 'c', "'abc'"},
      {"'ab' += 'cd'", Stringy("ab") + Stringy("cd"), "'abcd'"},
  };
  // Null plus empty stays null and empty plus null stays empty: neither state turns into the other
  // unless bytes are added.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Show(c.result), c.expected);
  }
  Stringy s;
  s += static_cast<const char*>(nullptr);
  s += "";
  s += ConstData();
  // Null, an empty text and an empty range appended to null all leave it null; the first real
  // bytes then make it a text.
  EXPECT_TRUE(s.IsNull());
  s += ConstData("de");
  s += "f";
  EXPECT_EQ(Show(s), "'def'");
}

TEST(StringyTest, SearchAndReplaceCharacters) {
  const Stringy s("a/b/c");
  EXPECT_EQ(s.Find('/'), 1);
  EXPECT_EQ(s.FindFromRight('/'), 3);
  EXPECT_EQ(s.Find('z'), -1);
  EXPECT_EQ(s.FindFromRight('z'), -1);
  // The terminator is not found, so searching for 0 gives -1.
  EXPECT_EQ(s.Find('\0'), -1);
  EXPECT_EQ(Stringy().Find('a'), -1);
  EXPECT_EQ(Stringy().FindFromRight('a'), -1);

  Stringy edited(s);
  EXPECT_EQ(edited.Replace('/', '\\'), 2u);
  EXPECT_EQ(Show(edited), "'a\\b\\c'");
  Stringy none;
  EXPECT_EQ(none.Replace('a', 'b'), 0u);
  Stringy empty("");
  // Replacing the 0 byte changes nothing, not even the terminator of an empty text.
  EXPECT_EQ(empty.Replace('\0', 'b'), 0u);
  EXPECT_EQ(Show(empty), "''");
}

TEST(StringyTest, CaseMappingChangesOnlyAsciiLetters) {
  std::string all;
  // Every byte except 0, which would end the text, so the string holds 255 characters and lives on
  // the heap.
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  Stringy s(all.c_str());
  s.MakeUpper();
  for (int c = 1; c < 256; ++c) {
    // Only 'a' to 'z' change, by 32; every other byte, those from 128 up included, stays as it is.
    const char expected = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    ASSERT_EQ(s[c - 1], expected) << c;
  }
  s.MakeLower();
  for (int c = 1; c < 256; ++c) {
    const char expected = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    ASSERT_EQ(s[c - 1], expected) << c;
  }
  Stringy null;
  null.MakeLower();
  EXPECT_TRUE(null.IsNull());
}

TEST(StringyTest, PrefixesAndNeedles) {
  const Stringy text("Content-Type");
  const Stringy null;
  const Stringy empty("");
  struct Case {
    const char* what;
    bool result;
    bool expected;
  } cases[] = {
      {"StartsWith(Content)", text.StartsWith("Content"), true},
      {"StartsWith(content)", text.StartsWith("content"), false},
      {"StartsWith(whole)", text.StartsWith("Content-Type"), true},
      {"StartsWith(longer)", text.StartsWith("Content-Type:"), false},
      {"StartsWith(null)", text.StartsWith(nullptr), true},
      {"StartsWith('')", text.StartsWith(""), true},
      {"null StartsWith('')", null.StartsWith(""), true},
      {"null StartsWith(a)", null.StartsWith("a"), false},
      {"IgnoringCase(cONTENT-)", text.StartsWithIgnoringCase("cONTENT-"), true},
      {"IgnoringCase(Stringy)", text.StartsWithIgnoringCase(Stringy("CONTENT")), true},
      {"IgnoringCase(null Stringy)", text.StartsWithIgnoringCase(null), true},
      {"IgnoringCase(Contend)", text.StartsWithIgnoringCase("Contend"), false},
      {"Contains(t-T)", text.Contains("t-T"), true},
      {"Contains(t-t)", text.Contains("t-t"), false},
      {"Contains('')", text.Contains(""), true},
      {"Contains(null)", text.Contains(nullptr), true},
      {"empty Contains('')", empty.Contains(""), true},
      {"null Contains(null)", null.Contains(nullptr), true},
      {"null Contains('')", null.Contains(""), false},
      {"null Contains(a)", null.Contains("a"), false},
  };
  // A null string starts with the empty prefix but does not contain the empty needle.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.result, c.expected);
  }
}

TEST(StringyTest, Comparisons) {
  struct Case {
    const char* a;
    const char* b;
    int compare;
    int compareNoCase;
    bool equalIgnoringCase;
  } cases[] = {
      {"abc", "abc", 0, 0, true},      {"abc", "ABC", 1, 0, true},    {"abc", "abd", -1, -1, false},
      {"ab", "abc", -1, -1, false},    {"", "a", -1, -1, false},      {"a_", "A^", 1, 1, false},
      {"_", "a", -1, 1, false},        {"\xE9", "e", 1, 1, false},    {"", "", 0, 0, true},
      {nullptr, "", 0, -1, false},     {nullptr, "a", -1, -1, false}, {"a", nullptr, 1, 1, false},
      {nullptr, nullptr, 0, 0, false},
  };
  // '_' (0x5F) sorts before 'a' (0x61) with case but after it without, because 'a' is compared as
  // 'A' (0x41); the same folding puts "a_" after "A^" since 0x5F > 0x5E, and a byte from 128 up
  // sorts after 'e', so bytes compare as unsigned.
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(Stringy(c.a)) + " vs " + Show(Stringy(c.b)));
    const Stringy a(c.a);
    const Stringy b(c.b);
    EXPECT_EQ(Sign(a.Compare(b)), c.compare);
    EXPECT_EQ(Sign(a.CompareNoCase(b)), c.compareNoCase);
    EXPECT_EQ(a.EqualIgnoringCase(b), c.equalIgnoringCase);
    // The operators are tried with a Stringy or a plain text on either side, which reaches all
    // three groups of TextComparisons; in the null cases the plain text is a null pointer.
    EXPECT_EQ(a == b, c.compare == 0);
    EXPECT_EQ(a != c.b, c.compare != 0);
    EXPECT_EQ(c.a < b, c.compare < 0);
    EXPECT_EQ(a <= c.b, c.compare <= 0);
    EXPECT_EQ(c.a > b, c.compare > 0);
    EXPECT_EQ(a >= b, c.compare >= 0);
    EXPECT_EQ(c.a == b, c.compare == 0);
  }
}

TEST(StringyTest, Trimming) {
  struct Case {
    const char* text;
    const char* stripped;
    const char* trimmedLeft;
  } cases[] = {
      {" \t\r\nab c\n ", "'ab c'", "'ab c\n '"},
      {"abc", "'abc'", "'abc'"},
      {"  abc", "'abc'", "'abc'"},
      {"abc  ", "'abc'", "'abc  '"},
      {" \t\r\n", "(null)", "(null)"},
      {"", "(null)", "''"},
      {nullptr, "(null)", "(null)"},
      {"\v\fa\v", "'\v\fa\v'", "'\v\fa\v'"},
  };
  // Vertical tab and form feed are not white space, so the last case is left whole by both calls.
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(Stringy(c.text)));
    Stringy stripped(c.text);
    stripped.StripLeadingAndTrailingWhite();
    EXPECT_EQ(Show(stripped), c.stripped);
    Stringy trimmed(c.text);
    trimmed.TrimLeft();
    EXPECT_EQ(Show(trimmed), c.trimmedLeft);
  }
  // Stripping a heap text down to an inline one.
  Stringy long_(("  " + std::string(200, 'z') + "  ").c_str());
  // 204 characters on the heap become 200, still over the inline limit.
  long_.StripLeadingAndTrailingWhite();
  EXPECT_EQ(long_.GetLength(), 200u);
  long_ = ("   " + std::string(120, 'z')).c_str();
  // 123 characters lose 3 and leave 120, which fit in 128 bytes with the terminator, so the text
  // returns to the inline buffer.
  long_.TrimLeft();
  EXPECT_EQ(Show(long_), "'" + std::string(120, 'z') + "'");
  EXPECT_TRUE(IsInline(long_));
}

TEST(StringyTest, SubstringsClampAndGiveNullWhenEmpty) {
  const Stringy s("abcd");
  struct Case {
    const char* what;
    Stringy result;
    const char* expected;
  } cases[] = {
      {"Left(2)", s.Left(2), "'ab'"},
      {"Left(100)", s.Left(100), "'abcd'"},
      {"Left(0)", s.Left(0), "(null)"},
      {"Left(-3)", s.Left(-3), "(null)"},
      {"Right(1)", s.Right(1), "'d'"},
      {"Right(100)", s.Right(100), "'abcd'"},
      {"Right(-1)", s.Right(-1), "(null)"},
      {"Mid(2, 100)", s.Mid(2, 100), "'cd'"},
      {"Mid(1, 2)", s.Mid(1, 2), "'bc'"},
      {"Mid(4, 1)", s.Mid(4, 1), "(null)"},
      {"Mid(5, 1)", s.Mid(5, 1), "(null)"},
      {"Mid(-2, 2)", s.Mid(-2, 2), "'ab'"},
      {"Mid(1, -1)", s.Mid(1, -1), "(null)"},
      {"Mid(INT_MAX, INT_MAX)", s.Mid(INT_MAX, INT_MAX), "(null)"},
      {"Mid(1)", s.Mid(1), "'bcd'"},
      {"Mid(INT_MIN)", s.Mid(INT_MIN), "'abcd'"},
      {"Mid(4)", s.Mid(4), "(null)"},
      {"Mid(INT_MAX)", s.Mid(INT_MAX), "(null)"},
      {"null Left(3)", Stringy().Left(3), "(null)"},
      {"null Mid(0)", Stringy().Mid(0), "(null)"},
      {"empty Right(1)", Stringy("").Right(1), "(null)"},
  };
  // Mid(-2, 2) clamps the start to 0 and keeps the count, giving 'ab'; a start at or past the
  // length 4 gives null whatever the count, INT_MAX included.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Show(c.result), c.expected);
  }
}

TEST(StringyTest, SubstringAfterLastSeparator) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"a/b/ c ", "'c'"}, {"abc", "(null)"},   {"abc/", "(null)"},
      {"/x", "'x'"},      {"a/ \t", "(null)"}, {nullptr, "(null)"},
  };
  // The part after the last '/' is stripped, so "a/ \t" leaves nothing and gives null, as a
  // trailing '/' or a text without '/' does.
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(Stringy(c.text)));
    EXPECT_EQ(Show(Stringy(c.text).SubstringAfterLastSeparator('/')), c.expected);
  }
}

TEST(StringyTest, SplitSeparatedStrings) {
  struct Case {
    const char* text;
    unsigned maxCount;
    bool strip;
    std::vector<std::string> expected;
  } cases[] = {
      {"a,,b,", 10, false, {"'a'", "(null)", "'b'", "(null)"}},
      {"a,b,c", 2, false, {"'a'", "'b'"}},
      {"x", 1, false, {"'x'"}},
      {" a , b ,  ", 10, true, {"'a'", "'b'", "(null)"}},
      {" a , b ", 10, false, {"' a '", "' b '"}},
      {",", 10, false, {"(null)", "(null)"}},
      {"", 10, false, {}},
      {nullptr, 10, false, {}},
      {"a,b", 0, false, {}},
  };
  // "," yields two empty fields, one on each side, while an empty or null text yields none; a
  // trailing separator adds a last null field.
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(Stringy(c.text)) + " max " + std::to_string(c.maxCount));
    // out starts with one element, so each case shows that fields are appended after it and that
    // it is kept.
    std::vector<Stringy> out(1, Stringy("kept"));
    const unsigned appended =
        Stringy::SplitSeparatedStringsIntoArray(c.text, ',', out, c.maxCount, c.strip);
    // The return value counts only the appended fields, not the element already there.
    EXPECT_EQ(appended, c.expected.size());
    ASSERT_EQ(out.size(), c.expected.size() + 1);
    EXPECT_EQ(Show(out[0]), "'kept'");
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(Show(out[i + 1]), c.expected[i]);
  }
}

}  // namespace
