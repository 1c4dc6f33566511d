/*
 * Feeds hand-built XML property lists through DictionaryCreateFromXMLData and reads the values
 * back with GetDictionaryValue. Document wraps a body in the shared prolog and closing tag, and
 * Parse turns that text into a block and then a dictionary. StringValue renders a string value as
 * UTF-8 for comparison. The tests cover every value kind, documents that must be refused,
 * arbitrary and truncated bytes, the nesting limit, and the borrowed, reference-counted values
 * that a lookup returns.
 */
#include "Platform/DictionaryGlue.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Platform/DataGlue.h"
#include "Platform/PropertyList.h"
#include "Platform/StringGlue.h"

namespace {

// Every test document starts with this prolog, so the parser must get past the declaration and the
// DOCTYPE before it reaches the plist element.
const char kHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Example//DTD PLIST 1.0//EN\" \"http://example.com/plist.dtd\">\n"
    "<plist version=\"1.0\">\n";
const char kTail[] = "</plist>\n";

std::string Document(const std::string& body) { return kHead + body + kTail; }

AutoCFDictionary Parse(const std::string& document) {
  return DictionaryCreateFromXMLData(MakeCFData(ConstData(document)),
                                     PropertyListMutability::kMutableContainersAndLeaves);
}

// Reserving the final size up front keeps the multi-megabyte nesting documents to one allocation
// each.
std::string Repeat(const std::string& unit, size_t count) {
  std::string text;
  text.reserve(unit.size() * count);
  for (size_t i = 0; i < count; ++i) text += unit;
  return text;
}

// A value of another kind yields a marker text, so a wrong type fails the comparison instead of
// reaching MakeString with null.
std::string StringValue(CFTypeRef value) {
  const PlatformString* string = PlatformCast<PlatformString>(value);
  return string != nullptr ? MakeString(string, StringEncoding::kUTF8, 0) : "<not a string>";
}

TEST(DictionaryCreateFromXMLDataTest, ReadsEveryKindOfValue) {
  const AutoCFDictionary dictionary =
      Parse(Document("<dict>\n"
                     "\t<key>CFBundleVersion</key><string>8.2.377.0</string>\n"
                     "\t<key>text</key><string>a &lt;&amp;&gt; \xC3\xA9</string>\n"
                     "\t<key>negative</key><integer>-5</integer>\n"
                     "\t<key>real</key><real>1.5</real>\n"
                     "\t<key>yes</key><true/>\n"
                     "\t<key>no</key><false/>\n"
                     "\t<key>date</key><date>2001-01-01T00:01:40Z</date>\n"
                     "\t<key>data</key><data>AAEC/w==</data>\n"
                     "\t<key>list</key><array><string>x</string><array/><dict/></array>\n"
                     "\t<key>empty</key><string/>\n"
                     "\t<!-- a comment -->\n"
                     "\t<key>twice</key><string>first</string>\n"
                     "\t<key>twice</key><string>last</string>\n"
                     "</dict>\n"));
  // The lookups pass string literals, which become ConstData and go through the UTF-8 key
  // overload.
  EXPECT_EQ(StringValue(GetDictionaryValue(dictionary, "CFBundleVersion")), "8.2.377.0");
  // Entities come back decoded, and the two-byte UTF-8 sequence survives as one character.
  EXPECT_EQ(StringValue(GetDictionaryValue(dictionary, "text")), "a <&> \xC3\xA9");
  EXPECT_EQ(
      PlatformCast<PlatformNumber>(GetDictionaryValue(dictionary, "negative"))->IntegerValue(), -5);
  EXPECT_EQ(PlatformCast<PlatformNumber>(GetDictionaryValue(dictionary, "real"))->RealValue(), 1.5);
  EXPECT_TRUE(PlatformCast<PlatformBoolean>(GetDictionaryValue(dictionary, "yes"))->Value());
  EXPECT_FALSE(PlatformCast<PlatformBoolean>(GetDictionaryValue(dictionary, "no"))->Value());
  // The date is 100 seconds past the reference moment, so Time counts from the start of 2001, as
  // CFAbsoluteTime does.
  EXPECT_EQ(PlatformCast<PlatformDate>(GetDictionaryValue(dictionary, "date"))->Time(), 100.0);
  EXPECT_EQ(PlatformCast<PlatformData>(GetDictionaryValue(dictionary, "data"))->Bytes(),
            ConstData("\0\1\2\xFF", 4u));
  const PlatformArray* list = PlatformCast<PlatformArray>(GetDictionaryValue(dictionary, "list"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Count(), 3u);
  EXPECT_EQ(StringValue(list->At(0)), "x");
  EXPECT_EQ(PlatformCast<PlatformArray>(list->At(1))->Count(), 0u);
  EXPECT_EQ(PlatformCast<PlatformDictionary>(list->At(2))->Count(), 0u);
  EXPECT_EQ(StringValue(GetDictionaryValue(dictionary, "empty")), "");
  // When a key is given twice, the later value is the one kept.
  EXPECT_EQ(StringValue(GetDictionaryValue(dictionary, "twice")), "last");
}

TEST(DictionaryCreateFromXMLDataTest, RefusesWhatIsNoDictionaryDocument) {
  struct Case {
    const char* name;
    std::string document;
  };
  // The zero-byte and binary cases pass explicit lengths so that each std::string keeps its
  // embedded zero bytes; 43 counts the zero byte inside the string element.
  const Case cases[] = {
      {"array top level", Document("<array><string>8.2</string></array>")},
      {"string top level", Document("<string>8.2</string>")},
      {"cut inside a tag", Document("<dict><key>a</key><stri")},
      {"value without key", Document("<dict><string>a</string></dict>")},
      {"unknown element", Document("<dict><key>a</key><thing/></dict>")},
      {"string not UTF-8", Document("<dict><key>a</key><string>\xE9</string></dict>")},
      {"key not UTF-8", Document("<dict><key>\xE9</key><string>a</string></dict>")},
      {"zero byte", Document(std::string("<dict><key>a</key><string>\0</string></dict>", 43))},
      {"binary list", std::string("bplist00\xD0\x08\0\0\0\0\0\0\x01\x01\0\0\0\0\0\0\0\x01"
                                  "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x09",
                                  42)},
      {"plain text", "version=8.2.377.0\n"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(Parse(c.document), DictionaryCreateFromXMLDataFailed);
  }
  EXPECT_THROW(DictionaryCreateFromXMLData(nullptr), DictionaryCreateFromXMLDataFailed);
}

// Covers each single byte value, then random blocks of 1 to 2000 bytes; none of them may yield a
// dictionary.
TEST(DictionaryCreateFromXMLDataTest, ArbitraryBytesNeverReadAsADictionary) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    EXPECT_THROW(Parse(std::string(1, static_cast<char>(b))), DictionaryCreateFromXMLDataFailed);
  }
  // A fixed seed makes every run feed the same bytes, so a failure repeats.
  std::mt19937 random(20240131);
  for (int round = 0; round < 200; ++round) {
    std::string bytes(1 + random() % 2000, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    if (round % 2 == 1) bytes = kHead + bytes;  // get past the prolog now and then
    EXPECT_THROW(Parse(bytes), DictionaryCreateFromXMLDataFailed);
  }
}

// Parses every prefix of a small valid document, from empty to complete. Each prefix must either
// give the full two-entry dictionary or throw the documented exception.
TEST(DictionaryCreateFromXMLDataTest, EveryPrefixReadsOrFailsCleanly) {
  const std::string document = Document(
      "<dict><key>k</key><array><string>v</string><integer>1</integer></array>"
      "<key>d</key><data>AAE=</data></dict>");
  size_t accepted = 0;
  for (size_t length = 0; length <= document.size(); ++length) {
    SCOPED_TRACE(length);
    // An exactly sized block, so that reading past the end is caught.
    const std::vector<unsigned char> prefix(document.begin(), document.begin() + length);
    const AutoCFData data = MakeCFData(ConstData(prefix.data(), static_cast<uint32_t>(length)));
    try {
      const AutoCFDictionary dictionary = DictionaryCreateFromXMLData(data);
      EXPECT_EQ(dictionary->Count(), 2u);
      ++accepted;
    } catch (const DictionaryCreateFromXMLDataFailed&) {
    }
  }
  // The reader forgives a missing end of the plist element, nothing more.
  EXPECT_GE(accepted, 1u);
  // kTail is 9 characters, so only the 10 prefixes from the document without its tail up to the
  // whole document may read. sizeof counts the terminating zero, which gives exactly 10.
  EXPECT_LE(accepted, sizeof kTail);
}

TEST(DictionaryCreateFromXMLDataTest, NestingIsBoundedWhateverTheMarkup) {
  // Each unit opens a container that a reader treating quotes, comments,
  // sections or declarations differently might think closed again; repeated,
  // they nest without bound for one reader or another.
  const char* const units[] = {
      "<array>",
      "<array><!-- </array> -->",
      "<array><string><![CDATA[</array>]]></string>",
      "<array><string a=\"</array>\">x</string>",
      "<array><?x \"?></array>\"?>",
      "<array><?x '?></array>'?>",
      "<array><!DOCTYPE x [ </array> ]>",
      "<array a=\">\"></array>",
      "<dict><key>k</key>",
  };
  for (const char* unit : units) {
    SCOPED_TRACE(unit);
    const std::string document =
        Document("<dict><key>k</key>" + Repeat(unit, kMaxPropertyListNesting + 1));
    EXPECT_FALSE(IsTameXMLPropertyList(ConstData(document), kMaxPropertyListNesting));
  }
  // Deep enough that the reader's recursive clean-up would run out of stack.
  EXPECT_THROW(Parse(Document(Repeat("<array>", 3000000))), DictionaryCreateFromXMLDataFailed);
}

TEST(DictionaryCreateFromXMLDataTest, NestingLimitAndWideDocuments) {
  const auto nested = [](uint32_t arrays) {
    return Document("<dict><key>k</key>" + Repeat("<array>", arrays) + Repeat("</array>", arrays) +
                    "</dict>");
  };
  // The outer dictionary counts toward the depth: the dictionary plus kMaxPropertyListNesting - 1
  // arrays reads, and one array more is refused.
  EXPECT_EQ(Parse(nested(kMaxPropertyListNesting - 1))->Count(), 1u);
  EXPECT_THROW(Parse(nested(kMaxPropertyListNesting)), DictionaryCreateFromXMLDataFailed);

  // Closed and empty containers do not add up.
  const AutoCFDictionary wide = Parse(Document(
      "<dict><key>k</key><array>" +
      Repeat("<array/><dict/><array></array><dict >\n</dict>", 20000) + "</array></dict>"));
  EXPECT_EQ(PlatformCast<PlatformArray>(GetDictionaryValue(wide, "k"))->Count(), 80000u);
}

TEST(GetDictionaryValueTest, PresentValuesAreBorrowedAbsentOnesThrow) {
  const AutoCFDictionary dictionary =
      Parse(Document("<dict><key>k\xC3\xA9</key><string>v</string></dict>"));
  const AutoCFString key = MakeCFString("k\xC3\xA9", StringEncoding::kUTF8);
  const CFTypeRef value = GetDictionaryValue(dictionary, key);
  EXPECT_EQ(StringValue(value), "v");
  EXPECT_EQ(CFGetRetainCount(value), 1);  // held by the dictionary only
  // Both overloads find the same object, not copies of it.
  EXPECT_EQ(GetDictionaryValue(dictionary, ConstData("k\xC3\xA9")), value);

  // Keys match exactly: a changed case or a shorter prefix finds nothing, and a key that is not
  // UTF-8 fails with the same exception.
  EXPECT_THROW(GetDictionaryValue(dictionary, ConstData("K\xC3\xA9")),
               CFDictionaryGetValueIfPresentFailed);
  EXPECT_THROW(GetDictionaryValue(dictionary, ConstData("k")), CFDictionaryGetValueIfPresentFailed);
  EXPECT_THROW(GetDictionaryValue(dictionary, ConstData("\xE9")),
               CFDictionaryGetValueIfPresentFailed);
  EXPECT_THROW(GetDictionaryValue(dictionary, static_cast<CFStringRef>(nullptr)),
               CFDictionaryGetValueIfPresentFailed);
  EXPECT_THROW(GetDictionaryValue(nullptr, key), CFDictionaryGetValueIfPresentFailed);

  // Duplicate adds a reference to the same dictionary, which the count of 2 shows.
  const AutoCFDictionary second = Duplicate(dictionary.Get());
  EXPECT_EQ(CFGetRetainCount(dictionary), 2);
}

}  // namespace
