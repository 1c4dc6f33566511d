/*
 * Checks the reference-moment constant against the C library's own calendar, and checks that the
 * current time, moved to 1970-based seconds, falls between two readings of time().
 */
#include "Platform/AbsoluteTime.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

TEST(AbsoluteTimeTest, CountsFromTheStartOf2001) {
  // 2001-01-01 00:00:00 UTC, by the C library's own calendar.
  tm reference{};
  reference.tm_year = 101;
  reference.tm_mday = 1;
  EXPECT_EQ(static_cast<double>(timegm(&reference)), kCFAbsoluteTimeIntervalSince1970);

  const double before = static_cast<double>(time(nullptr));
  const CFAbsoluteTime now = CFAbsoluteTimeGetCurrent();
  const double after = static_cast<double>(time(nullptr));
  // time() drops the fraction of a second, so the upper bound is after + 1 rather than after.
  EXPECT_GE(now + kCFAbsoluteTimeIntervalSince1970, before);
  EXPECT_LT(now + kCFAbsoluteTimeIntervalSince1970, after + 1);
}

}  // namespace
