/*
 * Tests DecodeText and EncodeText exhaustively over every single byte and every Unicode scalar
 * value, then against tables of malformed UTF-8 and of characters an encoding lacks. The helpers
 * wrap text as ConstData so that cases can be written as std::string literals.
 */
#include "Platform/PlatformString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

ConstData Bytes(const std::string& text) { return ConstData(text); }

std::optional<std::u16string> DecodeUTF8(const std::string& text) {
  return DecodeText(Bytes(text), StringEncoding::kUTF8);
}

TEST(DecodeTextTest, EverySingleByte) {
  // A lone byte from 0x80 up is never valid UTF-8, because it is either a continuation byte or a
  // lead whose following bytes are missing. Latin-1 takes all 256 bytes as the units of the same
  // value.
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const std::string byte(1, static_cast<char>(b));
    const std::u16string unit(1, static_cast<char16_t>(b));
    const auto ascii = DecodeText(Bytes(byte), StringEncoding::kASCII);
    const auto latin1 = DecodeText(Bytes(byte), StringEncoding::kISOLatin1);
    const auto utf8 = DecodeUTF8(byte);
    EXPECT_EQ(ascii.has_value(), b < 0x80);
    EXPECT_EQ(utf8.has_value(), b < 0x80);
    ASSERT_TRUE(latin1.has_value());
    EXPECT_EQ(*latin1, unit);
    if (b < 0x80) {
      EXPECT_EQ(*ascii, unit);
      EXPECT_EQ(*utf8, unit);
    }
  }
}

TEST(DecodeTextTest, EveryCodePointRoundTripsThroughUTF8) {
  // Surrogate code points are skipped because UTF-8 may not hold them; EncodeText with a loss byte
  // of 0 would stop on them and give no bytes.
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::u16string units;
    // The UTF-16 is built here by its own arithmetic rather than through the code under test, so a
    // wrong split in that code cannot cancel out.
    if (c < 0x10000) {
      units.push_back(static_cast<char16_t>(c));
    } else {
      units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
    const std::string bytes = EncodeText(units, StringEncoding::kUTF8, '\0');
    // These are the limits of the one- to four-byte forms: 0x7F is the last one-byte, 0x7FF the
    // last two-byte and 0xFFFF the last three-byte code point.
    const size_t expectedLength = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    const auto back = DecodeUTF8(bytes);
    // Reports one FAIL per bad code point rather than three expectations for each of about 1.1
    // million cases.
    if (bytes.size() != expectedLength || !back || *back != units) {
      FAIL() << "code point " << static_cast<uint32_t>(c);
    }
  }
}

TEST(DecodeTextTest, MalformedUTF8IsRefused) {
  const char* const cases[] = {
      "\x80",              // continuation without a lead
      "\xC0\x80",          // overlong NUL
      "\xC1\xBF",          // overlong
      "\xE0\x9F\xBF",      // overlong three-byte form
      "\xF0\x8F\xBF\xBF",  // overlong four-byte form
      "\xED\xA0\x80",      // encoded surrogate U+D800
      "\xED\xBF\xBF",      // encoded surrogate U+DFFF
      "\xF4\x90\x80\x80",  // U+110000
      "\xF5\x80\x80\x80",  // lead beyond the range
      "\xE2\x82",          // cut off
      "a\xF0\x9F\x98",     // cut off after a good character
      "\xE2\x28\xA1",      // second byte not a continuation
      "\xF0\x9F\x98\x28",  // last byte not a continuation
  };
  for (const char* text : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(text)));
    EXPECT_FALSE(DecodeUTF8(text).has_value());
  }
  // The limits themselves are fine, and a byte-order mark is a character.
  EXPECT_EQ(*DecodeUTF8("\xED\x9F\xBF\xEE\x80\x80"), u"\uD7FF\uE000");
  EXPECT_EQ(*DecodeUTF8("\xF4\x8F\xBF\xBF"), u"\U0010FFFF");
  EXPECT_EQ(*DecodeUTF8("\xEF\xBB\xBFx"), u"\uFEFFx");
  // Built with an explicit length so that the embedded 0 byte is not taken as the string's end; a
  // 0 decodes like any other character.
  EXPECT_EQ(*DecodeUTF8(std::string("a\0b", 3)), std::u16string(u"a\0b", 3));
}

TEST(EncodeTextTest, CharactersTheEncodingLacks) {
  // In Latin-1 the emoji's two units count as one character, so they give one loss byte, just as
  // the euro does.
  const std::u16string text = u"a\u00E9\u20AC\U0001F600b";  // a, e-acute, euro, emoji, b
  // A low surrogate with no high one before it, and a high surrogate at the very end with nothing
  // after it.
  const std::u16string unpaired = std::u16string(u"x") + char16_t(0xDC00) + u"y" + char16_t(0xD800);
  struct Case {
    const char* name;
    const std::u16string* units;
    StringEncoding encoding;
    char lossByte;
    std::string expected;
  };
  const Case cases[] = {
      {"utf8 holds everything", &text, StringEncoding::kUTF8, 0,
       "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"
       "b"},
      {"latin1 with loss byte", &text, StringEncoding::kISOLatin1, '?', "a\xE9??b"},
      {"latin1 stops", &text, StringEncoding::kISOLatin1, 0, "a\xE9"},
      {"ascii with loss byte", &text, StringEncoding::kASCII, '?', "a???b"},
      {"ascii stops", &text, StringEncoding::kASCII, 0, "a"},
      {"unpaired surrogates in utf8", &unpaired, StringEncoding::kUTF8, '?', "x?y?"},
      {"unpaired surrogate stops utf8", &unpaired, StringEncoding::kUTF8, 0, "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EncodeText(*c.units, c.encoding, c.lossByte), c.expected);
  }
}

}  // namespace
