/*
 * Checks how a millisecond count splits into whole seconds and a microsecond rest. Through the
 * SleepRecorder seam, it also checks that sleeps are recorded in order instead of waited out, that
 * an action sees each sleep after it is recorded, and that recorders nest.
 */
#include "Platform/MilliSecondSleep.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "testing/SleepRecorder.h"

namespace {

TEST(MilliSecondSleepTest, WholeSecondsFirstThenMicroseconds) {
  struct Case {
    unsigned int milliseconds;
    unsigned int seconds;
    unsigned int microseconds;
  };
  const Case cases[] = {
      {0, 0, 0},
      {1, 0, 1000},
      {999, 0, 999000},
      {1000, 1, 0},
      {1001, 1, 1000},
      {2500, 2, 500000},
      {4294967295u, 4294967, 295000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.milliseconds);
    const MilliSecondSleepSteps steps = SplitMilliSecondSleep(c.milliseconds);
    EXPECT_EQ(steps.seconds, c.seconds);
    EXPECT_EQ(steps.microseconds, c.microseconds);
  }
}

TEST(SleepRecorderTest, RecordsInsteadOfWaiting) {
  const auto before = std::chrono::steady_clock::now();
  SleepRecorder recorder;
  // This asks for an hour; the 60-second bound holds only if nothing actually slept.
  MilliSecondSleep(3600 * 1000);
  MilliSecondSleep(25);
  MilliSecondSleep(0);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(60));
  EXPECT_EQ(recorder.Sleeps(), (std::vector<unsigned int>{3600 * 1000, 25, 0}));
  EXPECT_EQ(recorder.TotalMilliseconds(), 3600u * 1000 + 25);
  recorder.Clear();
  EXPECT_TRUE(recorder.Sleeps().empty());
}

TEST(SleepRecorderTest, ActionRunsAfterEachSleepWithItsIndex) {
  SleepRecorder recorder;
  std::vector<std::pair<size_t, unsigned int>> seen;
  recorder.OnSleep([&](size_t index, unsigned int ms) {
    // The sleep is already on the record when the action runs.
    EXPECT_EQ(recorder.Sleeps().size(), index + 1);
    seen.emplace_back(index, ms);
  });
  MilliSecondSleep(1000);
  MilliSecondSleep(2000);
  EXPECT_EQ(seen, (std::vector<std::pair<size_t, unsigned int>>{{0, 1000}, {1, 2000}}));
}

TEST(SleepRecorderTest, NestedRecordersRestoreTheOuterOne) {
  SleepRecorder outer;
  {
    SleepRecorder inner;
    MilliSecondSleep(5);
    EXPECT_EQ(inner.Sleeps(), (std::vector<unsigned int>{5}));
  }
  // The inner recorder is gone by now, so this sleep must reach the outer recorder, which saw
  // nothing of the first one.
  MilliSecondSleep(7);
  EXPECT_EQ(outer.Sleeps(), (std::vector<unsigned int>{7}));
}

}  // namespace
