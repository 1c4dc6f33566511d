/*
 * Checks both UTF-8 numeral readers at the limits of their widths and against text that is not a
 * plain run of ASCII digits, including views that end before their string does.
 */
#include "Streams/UTF8Numeral.h"

#include <gtest/gtest.h>

#include <string>

#include "Text/Numeral.h"

namespace {

enum class Outcome { kValue, kNotANumeral, kTooLarge };

UStringRef<UTF8> Ref(const std::string& s) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(s.data());
  return {bytes, bytes + s.size(), true};
}

// Runs read once, comparing its result with value only when a value is expected; otherwise value
// is unused and the named exception must be thrown.
template <class T, class Read>
void Expect(Outcome outcome, T value, Read read) {
  switch (outcome) {
    case Outcome::kValue:
      EXPECT_EQ(read(), value);
      break;
    case Outcome::kNotANumeral:
      EXPECT_THROW(read(), NotANumeral);
      break;
    case Outcome::kTooLarge:
      EXPECT_THROW(read(), NumeralTooLarge);
      break;
  }
}

TEST(UTF8NumeralTest, ReadsASCIIDigitsOnly) {
  struct Case {
    std::string text;
    Outcome as64;
    unsigned long long value64;
    Outcome as32;
    unsigned int value32;
  } cases[] = {
      {"0", Outcome::kValue, 0, Outcome::kValue, 0},
      {"0042", Outcome::kValue, 42, Outcome::kValue, 42},
      {"4294967295", Outcome::kValue, 4294967295u, Outcome::kValue, 4294967295u},
      {"4294967296", Outcome::kValue, 4294967296u, Outcome::kTooLarge, 0},
      {"18446744073709551615", Outcome::kValue, 18446744073709551615u, Outcome::kTooLarge, 0},
      {"18446744073709551616", Outcome::kTooLarge, 0, Outcome::kTooLarge, 0},
      {"", Outcome::kNotANumeral, 0, Outcome::kNotANumeral, 0},
      {"12\xC3\xA9", Outcome::kNotANumeral, 0, Outcome::kNotANumeral, 0},
      // Fullwidth digits 4 and 2.
      {"\xEF\xBC\x94\xEF\xBC\x92", Outcome::kNotANumeral, 0, Outcome::kNotANumeral, 0},
      {"+1", Outcome::kNotANumeral, 0, Outcome::kNotANumeral, 0},
  };
  // Each text goes to both readers: 4294967296 fits the 64-bit reader but not the unsigned int
  // one, and one past the 64-bit maximum overflows both; leading zeros pass, a sign does not.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Expect(c.as64, c.value64, [&] { return ReadUTF8DecimalNumeral64(Ref(c.text)); });
    Expect(c.as32, c.value32, [&] { return ReadUTF8DecimalNumeral(Ref(c.text)); });
  }
  // Only the view is read, not what follows it.
  const std::string text = "12345";
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  EXPECT_EQ(ReadUTF8DecimalNumeral(UStringRef<UTF8>(bytes, bytes + 3)), 123u);
  // A default view has no digits at all.
  EXPECT_THROW(ReadUTF8DecimalNumeral64(UStringRef<UTF8>()), NotANumeral);
}

}  // namespace
