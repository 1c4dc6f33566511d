#include "WinVersion.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Parsed {
  bool valid;
  std::string text;
  uint32_t count;
};

Parsed Parse(const std::string& text) {
  // Starts true, so an invalid case proves that the parser cleared it.
  bool valid = true;
  const WinVersion v =
      ValidWinVersionFromString(reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<unsigned>(text.size()), valid);
  return {valid, v.AsString(), v.count};
}

TEST(WinVersionTest, Parsing) {
  struct Case {
    const char* text;
    bool valid;
    const char* asString;
    uint32_t count;
  } cases[] = {
      {"8.2.377.0", true, "8.2.377.0", 4},
      {"", true, "0.0.0.0", 4},
      {"8.2.", true, "8.2.0", 3},
      {".5", true, "0.5", 2},
      {"1,2", true, "1.2", 2},
      {"9", true, "9", 1},
      {"65535.0", true, "65535.0", 2},
      {"65536.0", false, "0.0.0.0", 4},
      {"1.2.3.4.5", false, "0.0.0.0", 4},
      {"1.2.3.4.", false, "0.0.0.0", 4},
      {"8.2.377.0 ", false, "0.0.0.0", 4},
      {" 8", false, "0.0.0.0", 4},
      {"8.x", false, "0.0.0.0", 4},
      {"-1", false, "0.0.0.0", 4},
      {"99999999999999999999", false, "0.0.0.0", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Parsed p = Parse(c.text);
    EXPECT_EQ(p.valid, c.valid);
    EXPECT_EQ(p.text, c.asString);
    EXPECT_EQ(p.count, c.count);
    // The null-or form must be null exactly for the invalid texts.
    EXPECT_EQ(NullOrWinVersionFromString(ConstData(c.text)).IsNull(), !c.valid);
  }
  // The empty text is valid, so its null-or result is present and holds the default 0.0.0.0.
  EXPECT_EQ(NullOrWinVersionFromString(ConstData(""))->AsString(), "0.0.0.0");
}

TEST(WinVersionTest, OrderingLooksAtTheCommonPrefixOnly) {
  const WinVersion minimum = WinVersionFromString(ConstData("8.2.377.0"));
  struct Case {
    const char* installed;
    bool passes;  // !(minimum > installed)
    bool equal;
  } cases[] = {
      {"8.2.377.0", true, true}, {"8.2.376.9999", false, false},
      {"8.3", true, false},      {"8.2", true, true},
      {"8", true, true},         {"10.0.0.0", true, false},
      {"9", true, false},        {"7.9.9.9", false, false},
      {"8.2.378", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.installed);
    const WinVersion installed = WinVersionFromString(ConstData(c.installed));
    // "8.2.376.9999" fails at the third part, 376 below 377, before its larger fourth part is
    // reached; "8" passes because only its one part is compared.
    EXPECT_EQ(!(minimum > installed), c.passes);
    EXPECT_EQ(installed == minimum, c.equal);
    EXPECT_EQ(installed != minimum, !c.equal);
    // The six operators agree with each other.
    EXPECT_EQ(installed < minimum, !(minimum <= installed));
    EXPECT_EQ(installed >= minimum, minimum <= installed);
    EXPECT_EQ(installed > minimum, !(installed <= minimum));
  }
  // A prefix is neither greater nor smaller.
  const WinVersion shortForm = WinVersionFromString(ConstData("8.2"));
  // 8.2 matches the minimum over its whole length, so neither < nor > may hold.
  EXPECT_FALSE(shortForm < minimum);
  EXPECT_FALSE(shortForm > minimum);
}

}  // namespace
