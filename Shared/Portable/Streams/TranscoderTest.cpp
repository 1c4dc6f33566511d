/*
 * Runs each one-call transcoder on valid text, on text that breaks its encoding and on empty
 * input, and shows Local8Bit output following the LC_CTYPE locale while EncodingCaster passes
 * bytes through unchanged.
 */
#include "Streams/Transcoder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "Streams/Mac/NativeUnicode.h"
#include "testing/ScopedLocale.h"

namespace {

const Transcoder<UTF8, UTF16> toUTF8{};
const Transcoder<UTF32, UTF8> toUTF32{};
const Transcoder<Local8Bit, UTF8> toLocal{};

UStringRef<UTF8> Ref(const std::string& s) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(s.data());
  return {bytes, bytes + s.size(), true};
}

template <class Tag>
std::basic_string<typename Tag::Unit> Text(const AutoUString<Tag>& s) {
  return {s.Start(), s.End()};
}

TEST(TranscoderTest, UTF16ToUTF8) {
  const std::u16string text = u"\u00E9\u20AC\xD83D\xDE00";
  // Four units, eight bytes, give a starting capacity of 16, so the nine bytes out need no growth.
  const AutoUString<UTF8> utf8 = toUTF8({text.data(), text.data() + 4});
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(utf8.Start()), utf8.Length()),
            "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(*utf8.End(), 0);
  // A high surrogate with nothing after it cannot be completed, so the transcoder throws.
  const std::u16string bad = u"a\xD83D";
  EXPECT_THROW(toUTF8({bad.data(), bad.data() + 2}), InvalidTextEncoding);
}

TEST(TranscoderTest, UTF8ToUTF32) {
  const AutoUString<UTF32> wide = toUTF32(Ref("a\xC3\xA9\xF0\x9F\x98\x80"));
  EXPECT_EQ(Text(wide), U"a\u00E9\U0001F600");
  EXPECT_EQ(*wide.End(), 0u);
  EXPECT_THROW(toUTF32(Ref("a\xC3")), InvalidTextEncoding);
}

TEST(TranscoderTest, EmptySourceGivesNullPointersFromEveryTranscoder) {
  const ScopedLocale utf8(LC_CTYPE, "C.UTF-8");
  ASSERT_TRUE(utf8.Succeeded());
  const char16_t none16[1] = {0};
  // Empty sources: an empty range over real storage, an empty string and a default view.
  const AutoUString<UTF8> a = toUTF8({none16, none16, true});
  const AutoUString<UTF32> b = toUTF32(Ref(""));
  const AutoUString<Local8Bit> c = toLocal(Ref(""));
  const AutoUString<Local8Bit> d = toLocal({});
  EXPECT_EQ(a.Start(), nullptr);
  EXPECT_EQ(b.Start(), nullptr);
  EXPECT_EQ(c.Start(), nullptr);
  EXPECT_EQ(d.Start(), nullptr);
}

TEST(TranscoderTest, UTF8ToLocal8BitFollowsTheLocale) {
  const std::string text = "caf\xC3\xA9/\xE4\xB8\xAD";
  {
    const ScopedLocale utf8(LC_CTYPE, "C.UTF-8");
    ASSERT_TRUE(utf8.Succeeded());
    // Under a UTF-8 locale the multibyte form is the UTF-8 bytes themselves.
    EXPECT_EQ(Text(toLocal(Ref(text))), text);
    // Decodes as UTF-8 but is no character: the locale refuses it.
    EXPECT_THROW(toLocal(Ref("\xED\xA0\x80")), MacintoshPlatform::WideToMultiByteConvertError);
    // A cut-off sequence fails while decoding UTF-8, before the locale is consulted.
    EXPECT_THROW(toLocal(Ref("\xC3")), InvalidTextEncoding);
  }
  // The C locale takes ASCII but refuses the text's non-ASCII characters.
  const ScopedLocale c(LC_CTYPE, "C");
  EXPECT_EQ(Text(toLocal(Ref("plain"))), "plain");
  EXPECT_THROW(toLocal(Ref(text)), MacintoshPlatform::WideToMultiByteConvertError);
}

TEST(TranscoderTest, EncodingCasterKeepsTheBytes) {
  // An embedded 0 byte is kept: the length comes from the view, not a terminator.
  const std::string text("a\xC3\xA9\0z", 5);
  EXPECT_EQ((EncodingCaster<std::string, UStringRef<UTF8>>::Cast(Ref(text))), text);
  EXPECT_EQ((EncodingCaster<std::string, UStringRef<UTF8>>::Cast({})), "");
}

}  // namespace
