/*
 * Checks ChecksumReceiver against fixed values and a bit-at-a-time reference, feeding each input
 * under every chunking from Chunkings, and checks that Start resets the register.
 */
#include "Streams/ChecksumReceiver.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/Chunkings.h"

namespace {

// The same checksum computed one bit at a time, straight from its definition.
uint32_t BitwiseCrc(ConstData data) {
  // Each byte is xored into the top of the register and shifted out over eight steps, which is
  // what one table lookup does for a whole byte.
  uint32_t crc = 0xFFFFFFFFu;
  for (const unsigned char* at = data.Start(); at != data.End(); ++at) {
    crc ^= uint32_t{*at} << 24;
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
  }
  return ~crc;
}

uint32_t Checksum(ConstDataRopeReference rope) {
  ChecksumReceiver checksum;
  StartReceiveAndEnd(checksum, rope);
  return checksum.Value();
}

// Empty input gives 0 because the all-ones starting register is complemented unchanged; the other
// two expected values come from the reference.
TEST(ChecksumReceiverTest, KnownValuesHoweverTheStreamIsCut) {
  struct Case {
    std::string input;
    uint32_t crc;
  } cases[] = {
      {"", 0},
      {"123456789", 0xFC891918u},
      {std::string(32, '\0'), BitwiseCrc(ConstData(std::string(32, '\0')))},
      {"\xff\x80\x7f\x01 The quick brown fox",
       BitwiseCrc(ConstData("\xff\x80\x7f\x01 The quick brown fox"))},
  };
  for (const Case& c : cases) {
    for (const Chunking& chunking : Chunkings(ConstData(c.input))) {
      SCOPED_TRACE(testing::PrintToString(c.input) + " " + chunking.label);
      EXPECT_EQ(Checksum(chunking.Rope()), c.crc);
    }
  }
}

TEST(ChecksumReceiverTest, MatchesTheBitwiseDefinitionForEveryByteValue) {
  unsigned char all[256];
  for (int i = 0; i < 256; ++i) all[i] = static_cast<unsigned char>(i);
  // Lengths run 1, 52, 103, 154, 205, 256, so the last pass covers all byte values.
  for (uint32_t length = 1; length <= 256; length += 51) {
    SCOPED_TRACE(length);
    const ConstData pieces[] = {ConstData(all, length)};
    EXPECT_EQ(Checksum(pieces), BitwiseCrc(ConstData(all, length)));
  }
  for (int i = 0; i < 256; ++i) {
    SCOPED_TRACE(i);
    const ConstData pieces[] = {ConstData(all + i, 1u)};
    EXPECT_EQ(Checksum(pieces), BitwiseCrc(ConstData(all + i, 1u)));
  }
}

TEST(ChecksumReceiverTest, StartBeginsAFreshChecksum) {
  ChecksumReceiver checksum;
  StartReceiveAndEnd(checksum, ConstData("123456789"));
  EXPECT_EQ(checksum.Value(), 0xFC891918u);
  StartReceiveAndEnd(checksum, ConstData("123456789"));
  EXPECT_EQ(checksum.Value(), 0xFC891918u);
  // Start alone leaves the register all ones, so Value reads 0 until bytes arrive.
  checksum.Start();
  EXPECT_EQ(checksum.Value(), 0u);
}

}  // namespace
