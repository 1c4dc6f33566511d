/*
 * Checks both conversions between Instant and FileTime. A table pins single values, including the
 * rounding and the clamping at both ends. Then sweeps of consecutive counts at four sizes compare
 * each result with a 128-bit reference that multiplies before it divides, so the reference itself
 * can never overflow.
 */
#include "Files/Mac/FileTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace MacintoshPlatform {
namespace {

// Shifted left by 16, this gives the file time of Instant(0).
constexpr uint64_t kSeconds1904To1970 = 2082844800;

TEST(FileTimeTest, Conversions) {
  // 500000 µs is half a second, so the fraction is 0x8000 of 65536. 16 µs gives 16 * 1024 / 15625
  // ≈ 1.05, rounded down to 1, and 15 µs gives ≈ 0.98, so 0.
  const struct {
    int64_t instant;
    FileTime fileTime;
  } cases[] = {
      {0, kSeconds1904To1970 << 16},
      {500000, (kSeconds1904To1970 << 16) | 0x8000},
      {15, kSeconds1904To1970 << 16},  // less than one unit: rounded down
      {16, (kSeconds1904To1970 << 16) | 1},
      {-kMicrosecondsFrom1904To1970, 0},
      {-kMicrosecondsFrom1904To1970 - 1, 0},  // before 1904: no file time
      {std::numeric_limits<int64_t>::min(), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.instant);
    EXPECT_EQ(InstantToFileTime(Instant(c.instant)), c.fileTime);
  }
  EXPECT_EQ(FileTimeToInstant(kSeconds1904To1970 << 16), Instant(0));
  // One unit is 15625 / 1024 ≈ 15.26 µs, which rounds down to 15.
  EXPECT_EQ(FileTimeToInstant((kSeconds1904To1970 << 16) | 1), Instant(15));
  EXPECT_EQ(FileTimeToInstant(0), Instant(-kMicrosecondsFrom1904To1970));
  // The largest file time saturates at the largest Instant instead of wrapping.
  EXPECT_EQ(FileTimeToInstant(std::numeric_limits<uint64_t>::max()),
            Instant(std::numeric_limits<int64_t>::max()));
}

// Both ways round down exactly, at every size of count: the years 1970,
// 2046 (where 64 bits begin to be tight for a product with 1024) and 5000.
TEST(FileTimeTest, ConversionsAreExact) {
  using Wide = unsigned __int128;
  for (const uint64_t seconds :
       {uint64_t{0}, kSeconds1904To1970, uint64_t{4449513600}, uint64_t{97124659200}}) {
    SCOPED_TRACE(seconds);
    const uint64_t base = seconds * 1000000;
    for (uint64_t step = 0; step < 40000; ++step) {
      const uint64_t microseconds = base + step;
      // base + step counts microseconds since 1904, so the offset to 1970 is taken off.
      const Instant instant(static_cast<int64_t>(microseconds) - kMicrosecondsFrom1904To1970);
      ASSERT_EQ(InstantToFileTime(instant),
                static_cast<uint64_t>(Wide{microseconds} * 1024 / 15625))
          << step;
      // Since 40000 < 65536, the steps stay inside the 16 fraction bits and never carry into the
      // seconds.
      const FileTime time = (seconds << 16) + step;
      ASSERT_EQ(FileTimeToInstant(time).Microseconds() + kMicrosecondsFrom1904To1970,
                static_cast<int64_t>(Wide{time} * 15625 / 1024))
          << step;
    }
  }
}

}  // namespace
}  // namespace MacintoshPlatform
