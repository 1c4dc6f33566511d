/*
 * Checks that seconds become microseconds by rounding to the nearest value with halves up,
 * saturating at the 64-bit ends, with NaN giving 0. Further tests cover conversions to and from
 * the platform clock counted from 2001, a single reference moment seen from several threads, and
 * Instant and TimeInterval arithmetic that holds at the ends instead of wrapping.
 */
#include "Time/Instant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <thread>
#include <vector>

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// The half is added before flooring: 0.75e-6 gives 1.25 and floors to 1, while -0.75e-6 gives
// -0.25 and floors to -1. A value of 9.3e12 seconds is 9.3e18 microseconds, which is past 2^63.
TEST(InstantTest, SecondsBecomeMicrosecondsRoundedToTheNearest) {
  struct Case {
    double seconds;
    int64_t microseconds;
  } cases[] = {
      {0.0, 0},          {1.5, 1500000},    {0.25e-6, 0},
      {0.75e-6, 1},      {-1.5, -1500000},  {-1.0, -1000000},
      {-0.25e-6, 0},     {-0.75e-6, -1},    {978307200.0, 978307200000000},
      {1e300, kMax},     {-1e300, kMin},    {9.3e12, kMax},
      {-9.3e12, kMin},   {std::nan(""), 0}, {HUGE_VAL, kMax},
      {-HUGE_VAL, kMin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(SecondsToMicroseconds(c.seconds), c.microseconds);
    EXPECT_EQ(CFTimeIntervalToTimeInterval(c.seconds).Microseconds(), c.microseconds);
  }
}

TEST(InstantTest, ClockConversionsCountFrom2001) {
  // From 1970 to 2001 are 31 years with 8 leap days, so 11323 days × 86400 = 978307200 seconds.
  EXPECT_EQ(CFAbsoluteTimeZero().Microseconds(), 978307200000000);
  EXPECT_EQ(CFAbsoluteTimeToInstant(0.0), CFAbsoluteTimeZero());
  EXPECT_EQ(CFAbsoluteTimeToInstant(-978307200.0), Instant(0));
  // 978307200 + 12345.5 seconds, expressed in microseconds.
  EXPECT_EQ(CFAbsoluteTimeToInstant(12345.5).Microseconds(), 978319545500000);
  EXPECT_DOUBLE_EQ(AsCFAbsoluteTime(Instant(978319545500000)), 12345.5);
  EXPECT_DOUBLE_EQ(AsCFAbsoluteTime(Instant(0)), -978307200.0);
  EXPECT_DOUBLE_EQ(AsCFTimeInterval(TimeInterval(-2500000)), -2.5);
  // Far beyond the range the ends hold instead of wrapping.
  EXPECT_EQ(CFAbsoluteTimeToInstant(1e300), Instant(kMax));
  // The lowest Instant is about -9.22e12 seconds from 1970, and counting from 2001 lowers it
  // further.
  EXPECT_LT(AsCFAbsoluteTime(Instant(kMin)), -9.2e12);

  const int64_t before = static_cast<int64_t>(time(nullptr));
  const Instant now = Instant::Now();
  const int64_t after = static_cast<int64_t>(time(nullptr));
  EXPECT_GE(now.Microseconds(), before * 1000000);
  // time() truncates to whole seconds, so the upper bound is one second past the later reading.
  EXPECT_LT(now.Microseconds(), (after + 1) * 1000000);
}

TEST(InstantTest, TheReferenceMomentIsTheSameFromEveryThread) {
  std::vector<int64_t> seen(8);
  std::vector<std::thread> threads;
  // Eight threads call the function at once; every one must see the same value from its
  // function-local static.
  for (auto& s : seen) threads.emplace_back([&s] { s = CFAbsoluteTimeZero().Microseconds(); });
  for (auto& t : threads) t.join();
  for (int64_t s : seen) EXPECT_EQ(s, 978307200000000);
}

TEST(InstantTest, ArithmeticSaturatesAtTheEnds) {
  const Instant i(1000);
  const TimeInterval d(250);
  EXPECT_EQ(i + d, Instant(1250));
  EXPECT_EQ(d + i, Instant(1250));
  EXPECT_EQ(i - d, Instant(750));
  EXPECT_EQ(i - Instant(1250), TimeInterval(-250));
  EXPECT_EQ(d - TimeInterval(300), TimeInterval(-50));
  EXPECT_LT(i, i + d);
  EXPECT_GT(d, TimeInterval(-1));

  EXPECT_EQ(Instant(kMax) + TimeInterval(1), Instant(kMax));
  EXPECT_EQ(Instant(kMin) - TimeInterval(1), Instant(kMin));
  EXPECT_EQ(Instant(kMin) + TimeInterval(-1), Instant(kMin));
  // kMax minus -1 would overflow, so the result stays at kMax.
  EXPECT_EQ(Instant(kMax) - Instant(-1), TimeInterval(kMax));
  EXPECT_EQ(Instant(kMin) - Instant(1), TimeInterval(kMin));
  EXPECT_EQ(TimeInterval(kMax) + TimeInterval(kMax), TimeInterval(kMax));
  EXPECT_EQ(TimeInterval(kMin) - TimeInterval(kMax), TimeInterval(kMin));
  Instant moved(kMax - 5);
  moved += TimeInterval(10);
  EXPECT_EQ(moved, Instant(kMax));
  // kMax minus kMax is exactly 0, so this step does not saturate.
  moved -= TimeInterval(kMax);
  EXPECT_EQ(moved, Instant(0));
}

}  // namespace
