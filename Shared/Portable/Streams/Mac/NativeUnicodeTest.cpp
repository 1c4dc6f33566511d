/*
 * Checks the conversions between UTF-32 text and the locale's multibyte encoding, with each test
 * setting LC_CTYPE through a ScopedLocale. It covers the encoding name the system gives two
 * locales and round trips of one- to four-byte UTF-8 in a UTF-8 locale. It also covers slices not
 * marked terminated, empty results with null pointers, stopping at an inner zero, and the
 * exceptions thrown for text a locale cannot convert.
 */
#include "Streams/Mac/NativeUnicode.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "testing/ScopedLocale.h"

namespace MacintoshPlatform {
namespace {

// Copies only the units between Start and End, leaving out the 0 that the conversion writes after
// them.
std::string Text(const AutoUString<Local8Bit>& s) { return std::string(s.Start(), s.End()); }
std::u32string Text(const AutoUString<UTF32>& s) { return std::u32string(s.Start(), s.End()); }

// terminated says whether the unit at End may be read as the text's terminator; the standard
// strings keep a 0 there, so true is the default.
UStringRef<UTF32> Ref(const std::u32string& s, bool terminated = true) {
  return {s.data(), s.data() + s.size(), terminated};
}
UStringRef<Local8Bit> Ref(const std::string& s, bool terminated = true) {
  return {s.data(), s.data() + s.size(), terminated};
}

TEST(NativeUnicodeTest, EncodingNameFollowsTheLocale) {
  {
    const ScopedLocale utf8(LC_CTYPE, "C.UTF-8");
    // Asserting first makes a system without this locale fail here rather than at a misleading
    // comparison.
    ASSERT_TRUE(utf8.Succeeded());
    EXPECT_EQ(std::string(IANAEncodingName(Local8Bit()).CString()), "UTF-8");
  }
  const ScopedLocale c(LC_CTYPE, "C");
  EXPECT_EQ(std::string(IANAEncodingName(Local8Bit()).CString()), "ANSI_X3.4-1968");
}

TEST(NativeUnicodeTest, ConvertsBothWaysInAUTF8Locale) {
  const ScopedLocale utf8(LC_CTYPE, "C.UTF-8");
  ASSERT_TRUE(utf8.Succeeded());
  struct Case {
    const char* name;
    std::u32string wide;
    std::string multibyte;
  } cases[] = {
      {"ascii", U"path/to", "path/to"},
      {"latin and cjk", U"caf\u00E9 \u4E2D", "caf\xC3\xA9 \xE4\xB8\xAD"},
      {"astral", U"\U0001F600", "\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AutoUString<Local8Bit> multibyte = FromNativeUnicode(Ref(c.wide));
    EXPECT_EQ(Text(multibyte), c.multibyte);
    // The result carries a 0 just past End, so it can be handed on as a terminated string.
    EXPECT_EQ(*multibyte.End(), '\0');
    const AutoUString<UTF32> wide = ToNativeUnicode(Ref(c.multibyte));
    EXPECT_EQ(Text(wide), c.wide);
    EXPECT_EQ(*wide.End(), 0u);
  }
}

TEST(NativeUnicodeTest, UnterminatedSlicesEmptyTextsAndInnerZeros) {
  const ScopedLocale utf8(LC_CTYPE, "C.UTF-8");
  ASSERT_TRUE(utf8.Succeeded());
  // A slice not marked terminated must not run on into what follows it.
  const std::u32string wide = U"abc\u00E9";
  // The slice covers units 1 to 3 of "abcé", so only "bc" may come out; the é would show up if the
  // conversion read past End.
  EXPECT_EQ(Text(FromNativeUnicode({wide.data() + 1, wide.data() + 3, false})), "bc");
  const std::string multibyte = "xyz";
  EXPECT_EQ(Text(ToNativeUnicode({multibyte.data(), multibyte.data() + 2, false})), U"xy");

  // An absent view, an empty string and a text whose only unit is 0 all convert to nothing, and
  // each result has null Start and End.
  for (const AutoUString<Local8Bit>& empty :
       {FromNativeUnicode({}), FromNativeUnicode(Ref(std::u32string())),
        FromNativeUnicode(Ref(std::u32string(1, U'\0'), false))}) {
    EXPECT_EQ(empty.Start(), nullptr);
    EXPECT_EQ(empty.End(), nullptr);
  }
  EXPECT_EQ(ToNativeUnicode({}).Start(), nullptr);

  // The inner 0 ends the conversion, so "ab\0cd" gives "ab" in both directions.
  EXPECT_EQ(Text(FromNativeUnicode(Ref(std::u32string(U"ab\0cd", 5), false))), "ab");
  EXPECT_EQ(Text(ToNativeUnicode(Ref(std::string("ab\0cd", 5), false))), U"ab");
}

TEST(NativeUnicodeTest, WhatTheLocaleCannotConvertThrows) {
  {
    const ScopedLocale utf8(LC_CTYPE, "C.UTF-8");
    ASSERT_TRUE(utf8.Succeeded());
    // A lone surrogate code point has no multibyte form, even in a UTF-8 locale.
    EXPECT_THROW(FromNativeUnicode(Ref(std::u32string(U"a") + char32_t{0xD800})),
                 WideToMultiByteConvertError);
    // Input that is not valid UTF-8 throws MultiByteToWideConvertError rather than converting part
    // of the text.
    EXPECT_THROW(ToNativeUnicode(Ref("a\xC3")), MultiByteToWideConvertError);
    EXPECT_THROW(ToNativeUnicode(Ref("\xED\xA0\x80")), MultiByteToWideConvertError);
  }
  const ScopedLocale c(LC_CTYPE, "C");
  // In the C locale only ASCII converts: é throws in both directions, while plain ASCII text still
  // converts.
  EXPECT_THROW(FromNativeUnicode(Ref(U"caf\u00E9")), WideToMultiByteConvertError);
  EXPECT_THROW(ToNativeUnicode(Ref("caf\xC3\xA9")), MultiByteToWideConvertError);
  EXPECT_EQ(Text(FromNativeUnicode(Ref(U"plain"))), "plain");
}

}  // namespace
}  // namespace MacintoshPlatform
