/*
 * Checks that each MakeCFString form decodes its input or throws as its declaration says, and that
 * MakeString's result is exactly as long as the converted text. The last two tests check that
 * EmptyCFString and Duplicate each add one reference, which is released again when the holder
 * leaves its scope.
 */
#include "Platform/StringGlue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MakeCFStringTest, EveryFormDecodesItsInput) {
  const unsigned short shorts[] = {'a', 0xD800, 'b'};  // an unpaired surrogate is kept
  EXPECT_EQ(MakeCFString(shorts, 3)->Units(), (std::u16string{u'a', char16_t(0xD800), u'b'}));
  // Only the first two units are copied; the third unit and the terminator are never read.
  EXPECT_EQ(MakeCFString(u"xyz", 2)->Units(), u"xy");
  // A null pointer is accepted when the length is 0.
  EXPECT_EQ(MakeCFString(static_cast<const char16_t*>(nullptr), 0)->Length(), 0u);
  EXPECT_EQ(MakeCFString("caf\xC3\xA9", StringEncoding::kUTF8)->Units(), u"caf\u00E9");
  EXPECT_EQ(MakeCFString("caf\xE9", StringEncoding::kISOLatin1)->Units(), u"caf\u00E9");
  // The 0 byte in the middle is kept, so the result has three units.
  EXPECT_EQ(MakeCFString(ConstData("a\0b", 3u), StringEncoding::kASCII)->Units(),
            std::u16string(u"a\0b", 3));
  EXPECT_EQ(MakeCFString(std::string("\xE2\x82\xAC"), StringEncoding::kUTF8)->Units(), u"\u20AC");
  EXPECT_EQ(MakeCFString("", StringEncoding::kUTF8)->Length(), 0u);
  const unsigned char utf8[] = {0xEF, 0xBB, 0xBF, 'h', 'i'};
  // The three leading bytes decode to U+FEFF, which stays as the first character.
  EXPECT_EQ(MakeCFString(UStringRef<UTF8>(utf8, utf8 + 5))->Units(), u"\uFEFFhi");
  EXPECT_EQ(MakeCFString(UStringRef<UTF8>())->Length(), 0u);
}

TEST(MakeCFStringTest, InvalidOrMissingTextThrows) {
  EXPECT_THROW(MakeCFString("caf\xE9", StringEncoding::kUTF8), CFStringCreateError);
  // 0x80 lies outside ASCII.
  EXPECT_THROW(MakeCFString(ConstData("\x80", 1u), StringEncoding::kASCII), CFStringCreateError);
  EXPECT_THROW(MakeCFString(static_cast<const char*>(nullptr), StringEncoding::kUTF8),
               CFStringCreateError);
  EXPECT_THROW(MakeCFString(static_cast<const unsigned short*>(nullptr), 1), CFStringCreateError);
  const unsigned char bad[] = {'a', 0xC0, 0x80};
  // C0 80 is an overlong UTF-8 form, so decoding refuses it.
  EXPECT_THROW(MakeCFString(UStringRef<UTF8>(bad, bad + 3)), CFStringCreateError);
}

TEST(MakeStringTest, ResultHasExactlyTheConvertedLength) {
  const AutoCFString text = MakeCFString("a\xC3\xA9z", StringEncoding::kUTF8);
  EXPECT_EQ(MakeString(text, StringEncoding::kUTF8, 0), "a\xC3\xA9z");
  // é has no ASCII form and becomes a single '?', giving three bytes.
  EXPECT_EQ(MakeString(text, StringEncoding::kASCII, '?'), "a?z");
  const std::string stopped = MakeString(text, StringEncoding::kASCII, 0);
  EXPECT_EQ(stopped, "a");
  EXPECT_EQ(stopped.size(), 1u);  // no zero padding where the rest would have gone
  EXPECT_EQ(MakeString(nullptr, StringEncoding::kUTF8, 0), "");
}

TEST(EmptyCFStringTest, OneSharedStringWithAReferencePerCall) {
  const AutoCFString first = EmptyCFString();
  // The count is read rather than assumed, because the shared string also holds a reference of its
  // own.
  const long held = CFGetRetainCount(first);
  {
    const AutoCFString second = EmptyCFString();
    EXPECT_EQ(second.Get(), first.Get());
    EXPECT_EQ(CFGetRetainCount(first), held + 1);
  }
  EXPECT_EQ(CFGetRetainCount(first), held);
  EXPECT_EQ(first->Length(), 0u);
}

TEST(DuplicateTest, AddsOneReference) {
  const AutoCFString text = MakeCFString("x", StringEncoding::kUTF8);
  {
    const AutoCFString copy = Duplicate(text);
    EXPECT_EQ(copy.Get(), text.Get());
    // Two references: one held by text and one by copy.
    EXPECT_EQ(CFGetRetainCount(text), 2);
  }
  EXPECT_EQ(CFGetRetainCount(text), 1);
  // Null gives an empty holder, not an exception.
  EXPECT_FALSE(Duplicate(static_cast<CFStringRef>(nullptr)));
}

}  // namespace
