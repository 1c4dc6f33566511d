/*
 * Checks that all 128 bytes from 0 to 127, NUL included, are kept as given with a 0 after them,
 * and that a text ending in any byte from 128 up is rejected.
 */
#include "Text/USAsciiString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(USAsciiStringTest, HoldsPlainAsciiOnly) {
  const std::string all7Bit = [] {
    std::string bytes;
    for (int c = 0; c < 128; ++c) bytes.push_back(static_cast<char>(c));
    return bytes;
  }();
  const USAsciiString text{ConstData(all7Bit)};
  EXPECT_EQ(text.Length(), 128u);
  // MakeString reads the value through its implicit ConstData conversion.
  EXPECT_EQ(MakeString(text), all7Bit);
  EXPECT_EQ(text.CString()[128], '\0');
  for (int c = 128; c < 256; ++c) {
    const std::string withHighByte = "ab" + std::string(1, static_cast<char>(c));
    EXPECT_THROW(USAsciiString{ConstData(withHighByte)}, NotUSAscii) << c;
  }
  EXPECT_TRUE(USAsciiString().IsEmpty());
  EXPECT_EQ(USAsciiString(ConstData("x")), USAsciiString(ConstData("x")));
  EXPECT_NE(USAsciiString(ConstData("x")), USAsciiString());
}

}  // namespace
