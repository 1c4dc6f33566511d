/*
 * Tests FileName, the name of one directory entry held as UTF-16 units. The tests cover how names
 * are made from bytes or platform strings, which lengths and characters are refused, and how names
 * convert back to text. They also cover comparison with and without case, testing and stripping of
 * prefixes, suffixes and extensions, and wildcard matching. Made turns each outcome into a string,
 * either the text with its unit count or the class of the error, so one table can hold successes
 * and failures alike. Wildcard matching is also checked exhaustively against a backtracking
 * reference and must answer quickly for patterns with many stars.
 */
#include "Files/FileName.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Files/FileErrors.h"
#include "Platform/StringGlue.h"
#include "testing/WildCardReference.h"

namespace {

std::string Utf8(const MacintoshPlatform::FileName& name) {
  const AutoUString<UTF8> text = name.MakeUTF8String();
  return std::string(reinterpret_cast<const char*>(text.Start()), text.Length());
}

FileName Name(const char* text) { return FileName(text); }

// What making a name from bytes does: its UTF-8 text, or the class thrown.
std::string Made(const std::string& bytes) {
  try {
    FileName name;
    // The name is set from UTF-8 bytes; the length reported afterwards counts units, not bytes.
    name.Set(ConstData(bytes), StringEncoding::kUTF8);
    return Utf8(name) + " (" + std::to_string(name.Length()) + ")";
  } catch (const IllegalFileNameLength&) {
    return "IllegalFileNameLength";
  } catch (const IllegalFileName&) {
    return "IllegalFileName";
  } catch (const CFStringCreateError&) {
    return "CFStringCreateError";
  }
}

TEST(FileNameTest, MadeFromTextByTheLengthAndCharacterRules) {
  const std::string e = "\xC3\xA9";             // U+00E9, one unit
  const std::string face = "\xF0\x9F\x98\x80";  // U+1F600, two units
  std::string e255;
  // 255 copies of a two-byte sequence make 510 bytes but only 255 units, so the name is accepted,
  // while 256 single bytes are not; the limit is on units.
  for (int i = 0; i < 255; ++i) e255 += e;
  std::string face128;
  // 128 four-byte sequences, each a surrogate pair, make 256 units and are refused.
  for (int i = 0; i < 128; ++i) face128 += face;
  // A slash or a zero byte is refused as IllegalFileName, whereas bytes that are not valid UTF-8
  // fail as CFStringCreateError.
  const struct {
    const char* label;
    std::string bytes;
    std::string expected;
  } cases[] = {
      {"empty", "", "IllegalFileNameLength"},
      {"one byte", "a", "a (1)"},
      {"255 bytes", std::string(255, 'x'), std::string(255, 'x') + " (255)"},
      {"256 bytes", std::string(256, 'x'), "IllegalFileNameLength"},
      {"255 units of two bytes each", e255, e255 + " (255)"},
      {"256 units from 128 surrogate pairs", face128, "IllegalFileNameLength"},
      {"pair counts two units", face, face + " (2)"},
      {"slash", "a/b", "IllegalFileName"},
      {"slash alone", "/", "IllegalFileName"},
      {"zero byte", std::string("a\0b", 3), "IllegalFileName"},
      {"not UTF-8", "a\xFF", "CFStringCreateError"},
      {"cut-off sequence", "\xC3", "CFStringCreateError"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Made(c.bytes), c.expected);
  }
}

TEST(FileNameTest, SetFromAPlatformString) {
  FileName name("kept");
  // A null string reference is refused as IllegalFileName, not as a length error.
  EXPECT_THROW(name.Set(CFStringRef()), IllegalFileName);
  const std::u16string tooLong(256, u'x');
  EXPECT_THROW(name.Set(MakeCFString(tooLong.data(), tooLong.size()).Get()), IllegalFileNameLength);
  EXPECT_THROW(name.Set(MakeCFString(u"a/b", 3).Get()), IllegalFileName);
  // A name that throws keeps its old value.
  EXPECT_EQ(Utf8(name), "kept");

  // From a platform string the empty name is accepted with length 0, unlike the empty byte string
  // in Made, which throws IllegalFileNameLength.
  name.Set(EmptyCFString().Get());
  EXPECT_EQ(name.Length(), 0);
  // Units are copied as they are, an unpaired surrogate too; it has no UTF-8.
  const char16_t lone[] = {u'a', 0xD800};
  name.Set(MakeCFString(lone, 2).Get());
  EXPECT_EQ(name.Length(), 2);
  EXPECT_THROW(name.MakeUTF8String(), InvalidTextEncoding);
}

TEST(FileNameTest, TextFormsRoundTrip) {
  // é is one unit, so café.txt has 8 units and é sits at index 3.
  const FileName name("caf\xC3\xA9.txt");
  EXPECT_EQ(name.Length(), 8);
  EXPECT_EQ(name.Units()[3], u'\u00E9');
  EXPECT_EQ(Utf8(name), "caf\xC3\xA9.txt");
  EXPECT_STREQ(name.MakeStringy().AsChar(), "caf\xC3\xA9.txt");
  // An empty name gives null text from MakeStringy, not empty text.
  EXPECT_TRUE(FileName().MakeStringy().IsNull());

  // The same name made from Latin-1 bytes, where é is the single byte 0xE9, equals the UTF-8 form,
  // because names hold units rather than the bytes they came from.
  const FileName latin("caf\xE9", StringEncoding::kISOLatin1);
  EXPECT_TRUE(FileName::Equal(latin, Name("caf\xC3\xA9")));
}

TEST(FileNameTest, Comparisons) {
  // StrCmp gives the difference of the first unequal units, and "ab" against "abc" gives -1.
  // CompareIgnoreCase folds ASCII letters to upper case first, so "[" against "a" compares '['
  // with 'A'. In the last case 0xFFFF − 'a' is 65438, and the expected value is that number
  // narrowed to int16_t, -98.
  const struct {
    const char* a;
    const char* b;
    int strCmp;
    int ignoringCase;
  } cases[] = {
      {"abc", "abc", 0, 0},
      {"ab", "abc", -1, -1},
      {"abc", "ab", 1, 1},
      {"abc", "ABD", 'a' - 'A', 'C' - 'D'},
      {"ab", "AB", 'a' - 'A', 0},
      {"[", "a", '[' - 'a', '[' - 'A'},                    // folding goes to the upper case
      {"\xC3\xA9", "\xC3\x89", 0xE9 - 0xC9, 0xE9 - 0xC9},  // é is never folded
      {"\xEF\xBF\xBF", "a", static_cast<int16_t>(0xFFFF - 'a'), static_cast<int16_t>(0xFFFF - 'A')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(FileName::StrCmp(Name(c.a), Name(c.b)), c.strCmp);
    EXPECT_EQ(FileName::CompareIgnoreCase(Name(c.a), Name(c.b)), c.ignoringCase);
    // Equal agrees with StrCmp being zero, so it is case-sensitive.
    EXPECT_EQ(FileName::Equal(Name(c.a), Name(c.b)), c.strCmp == 0);
  }
}

TEST(FileNameTest, PrefixSuffixAndExtensionInBothForms) {
  enum Test { kPrefix, kSuffix, kExtension };
  // An extension may be given with or without its leading dot, and the name needs a dot before it,
  // so "xlog" and "log" fail while ".log" passes. Only the last extension counts, as "a.tar.gz"
  // shows.
  const struct {
    Test test;
    const char* name;
    const char* part;
    bool ignoreCase;
    bool expected;
  } cases[] = {
      {kPrefix, "apple", "app", false, true},
      {kPrefix, "apple", "A", false, false},
      {kPrefix, "apple", "A", true, true},
      {kPrefix, "Apple", "a", true, true},
      {kPrefix, "apple", "", false, true},
      {kPrefix, "app", "apple", false, false},
      {kPrefix, "\xC3\xA9t\xC3\xA9", "\xC3\xA9", false,
       false},  // bytes never meet a unit above 0x7F
      {kSuffix, "x.log", "log", false, true},
      {kSuffix, "x.log", "LOG", true, true},
      {kSuffix, "x.log", "LOG", false, false},
      {kSuffix, "log", "x.log", false, false},
      {kExtension, "x.log", ".log", false, true},
      {kExtension, "x.log", "log", false, true},
      {kExtension, "x.LOG", "log", true, true},
      {kExtension, "xlog", "log", false, false},
      {kExtension, "log", "log", false, false},
      {kExtension, ".log", ".log", false, true},
      {kExtension, "a.tar.gz", "gz", false, true},
      {kExtension, "a.tar.gz", "tar", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.part);
    const FileName name = Name(c.name);
    switch (c.test) {
      case kPrefix:
        EXPECT_EQ(name.HasPrefix(c.part, c.ignoreCase), c.expected);
        // The FileName overload is checked only for a non-empty part starting with an ASCII byte.
        // An empty part cannot be made into a name, and for a non-ASCII part the byte overload
        // gives false where the name overload matches.
        if (*c.part != 0 && (static_cast<unsigned char>(*c.part) < 0x80)) {
          EXPECT_EQ(name.HasPrefix(Name(c.part), c.ignoreCase), c.expected);
        }
        break;
      case kSuffix:
        EXPECT_EQ(name.HasSuffix(c.part, c.ignoreCase), c.expected);
        EXPECT_EQ(name.HasSuffix(Name(c.part), c.ignoreCase), c.expected);
        break;
      case kExtension:
        EXPECT_EQ(name.HasExtension(c.part, c.ignoreCase), c.expected);
        EXPECT_EQ(name.HasExtension(Name(c.part), c.ignoreCase), c.expected);
        break;
    }
  }
  // As a name, the non-ASCII prefix does match.
  EXPECT_TRUE(Name("\xC3\xA9t\xC3\xA9").HasPrefix(Name("\xC3\xA9"), false));
}

TEST(FileNameTest, DerivedNames) {
  // Stripping ".log" removes the dot too; stripping "log" leaves it, giving "x.".
  EXPECT_EQ(Utf8(Name("x.log").NameBeforeExtension(".log", false)), "x");
  EXPECT_EQ(Utf8(Name("x.log").NameBeforeExtension("log", false)), "x.");
  EXPECT_EQ(Utf8(Name("x.LOG").NameBeforeExtension(Name(".log"), true)), "x");
  // Stripping the whole name would leave it empty, which is refused as IllegalFileName; a part
  // that is not the extension throws ExtensionDoesNotMatch.
  EXPECT_THROW(Name(".log").NameBeforeExtension(".log", false), IllegalFileName);
  EXPECT_THROW(Name("x.log").NameBeforeExtension("txt", false), ExtensionDoesNotMatch);
  EXPECT_THROW(Name("xlog").NameBeforeExtension(Name("log"), false), ExtensionDoesNotMatch);

  EXPECT_EQ(Utf8(Name("log20240131").NameAfterPrefix("log", false)), "20240131");
  EXPECT_EQ(Utf8(Name("LOGx").NameAfterPrefix(Name("log"), true)), "x");
  // The same rule holds for prefixes: a prefix that leaves nothing throws IllegalFileName, and a
  // mismatch throws PrefixDoesNotMatch.
  EXPECT_THROW(Name("log").NameAfterPrefix("log", false), IllegalFileName);
  EXPECT_THROW(Name("log").NameAfterPrefix(Name("lag"), false), PrefixDoesNotMatch);

  // BaseName drops only the last extension and its dot, leaving "" for ".profile" and "a" for
  // "a.". PrefixDigits keeps the leading ASCII digits, for example "12" of "12ab3".
  const struct {
    const char* name;
    const char* baseName;
    const char* prefixDigits;
  } cases[] = {
      {"archive.tar.gz", "archive.tar", ""},
      {"README", "README", ""},
      {".profile", "", ""},
      {"a.", "a", ""},
      {"20240131.log", "20240131", "20240131"},
      {"7", "7", "7"},
      {"12ab3", "12ab3", "12"},
      // U+0130 and U+0661 carry digit codes in their low bytes; they are no digits.
      {"1\xC4\xB0", "1\xC4\xB0", "1"},
      {"\xD9\xA1", "\xD9\xA1", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8(Name(c.name).BaseName()), c.baseName);
    EXPECT_EQ(Utf8(Name(c.name).PrefixDigits()), c.prefixDigits);
  }

  EXPECT_EQ(Utf8(Name("abc").Concatenate(Name(".txt"))), "abc.txt");
  // 128 + 127 = 255 units fits within the limit; 128 + 128 = 256 exceeds it and throws
  // IllegalFileName.
  const FileName half(std::string(128, 'x').c_str());
  EXPECT_EQ(half.Concatenate(Name(std::string(127, 'y').c_str())).Length(), 255);
  EXPECT_THROW(half.Concatenate(half), IllegalFileName);
  // Concatenating an empty name returns the first name unchanged.
  EXPECT_EQ(Utf8(Name("a").Concatenate(FileName())), "a");
}

TEST(FileNameTest, WildcardMatching) {
  // A star matches any run of units, including the empty one, and "?" matches exactly one unit, é
  // included. Matching is case-sensitive and must cover the whole name.
  const struct {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.log", "a.log", true},
      {"*.log", ".log", true},
      {"*.log", "a.log.txt", false},
      {"*.LOG", "a.log", false},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"a?c", "abbc", false},
      {"*", "abc", true},
      {"*", "*x", false},  // the star is taken as the name's own "*" first
      {"*x", "*x", true},
      {"a*", "a", true},
      {"a**", "a", true},
      {"*b", "abc", false},
      {"*b*", "abc", true},
      {"a*c*e", "abcde", true},
      {"a*c*e", "abcdf", false},
      {"abc", "abc", true},
      {"ab", "abc", false},
      {"abc", "ab", false},
      {"", "a", false},
      {"?", "\xC3\xA9", true},
      {"\xC3\xA9", "\xC3\xA9", false},  // pattern bytes above 0x7F never match
      {"*\xC3\xA9", "a\xC3\xA9", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " on " + c.name);
    EXPECT_EQ(Name(c.name).MatchesWildCard(c.pattern), c.matches);
  }
  // An empty name matches "*" and the empty pattern, but not "?", which needs one unit.
  EXPECT_TRUE(FileName().MatchesWildCard("*"));
  EXPECT_TRUE(FileName().MatchesWildCard(""));
  EXPECT_FALSE(FileName().MatchesWildCard("?"));
}

// Every pattern of up to six bytes over "a", "b", "*", "?" against every name
// of up to five units over "a", "b", "*": the same answers as the recursive
// reading of the rules.
TEST(FileNameTest, WildcardMatchingAgreesWithTheRecursiveReading) {
  // Builds every string over the alphabet up to longest, breadth first: each string not yet at the
  // limit is extended by each character. The loop uses an index because push_back while walking
  // may reallocate the vector. This gives 5461 patterns for "ab*?" up to 6, and 364 names for
  // "ab*" up to 5.
  const auto all = [](const std::string& alphabet, size_t longest) {
    std::vector<std::string> texts = {""};
    for (size_t from = 0; from < texts.size(); ++from) {
      if (texts[from].size() == longest) continue;
      for (const char c : alphabet) texts.push_back(texts[from] + c);
    }
    return texts;
  };
  const std::vector<std::string> patterns = all("ab*?", 6);
  for (const std::string& text : all("ab*", 5)) {
    // The empty text becomes a default name, since an empty C string cannot be made into a name.
    const FileName name = text.empty() ? FileName() : Name(text.c_str());
    for (const std::string& pattern : patterns) {
      const std::optional<bool> expected =
          BacktrackingWildCardMatch(name.Units(), name.Length(), pattern.c_str(), 1u << 20);
      // The reference must finish within the bound of 1u << 20 passed as its last argument; an
      // empty answer fails the test instead of being compared.
      ASSERT_TRUE(expected.has_value());
      ASSERT_EQ(name.MatchesWildCard(pattern.c_str()), *expected) << pattern << " on " << text;
    }
  }
}

// A search that tries every way of spreading the name over the stars takes
// time exponential in their number; these must answer at once.
TEST(FileNameTest, WildcardMatchingWithManyStars) {
  // Each "*a" needs at least one 'a', so the 40 of them use at least 40 of the 255 units.
  const FileName longest(std::string(255, 'a').c_str());
  std::string stars;
  for (int i = 0; i < 40; ++i) stars += "*a";
  // The name contains no 'b', so both of these patterns must fail however the stars are spread.
  EXPECT_FALSE(longest.MatchesWildCard((stars + "*b").c_str()));
  EXPECT_FALSE(longest.MatchesWildCard((stars + "?*?b*").c_str()));
  EXPECT_TRUE(longest.MatchesWildCard((stars + "*").c_str()));
  // 40 + 215 = 255 units, so the stars take nothing beyond their 'a's and the "?" marks take the
  // rest exactly. 216 "?" marks would need 256 units, so that pattern fails.
  EXPECT_TRUE(longest.MatchesWildCard((stars + std::string(215, '?')).c_str()));
  EXPECT_FALSE(longest.MatchesWildCard((stars + std::string(216, '?')).c_str()));
}

}  // namespace
