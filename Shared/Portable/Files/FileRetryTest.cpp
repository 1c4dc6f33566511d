/*
 * Tests RunWithRetry and the three wrappers against the shared schedule. A SleepRecorder records
 * the waits and a RecordingRetryLog records the reports, and each test checks how many tries ran,
 * which exception came out and what was logged.
 */
#include "Files/FileRetry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Files/FileErrors.h"
#include "testing/RecordingRetryLog.h"
#include "testing/SleepRecorder.h"

namespace {

// The eight waits between nine tries, 25 ms doubled each time.
const std::vector<unsigned int> kFullSchedule = {25, 50, 100, 200, 400, 800, 1600, 3200};

// An operation that fails with a FileIOError carrying the attempt's number
// until it has been tried failures times, then succeeds.
struct Flaky {
  int failures;
  int tries = 0;
  void operator()() {
    // The attempt number rides in the error's code, so the caller's exception shows which try it
    // came from.
    if (++tries <= failures) throw FileNotFoundError(FileLocation(MakeFileLocation("/x")), tries);
  }
};

// Eight failures still succeed on the ninth try after all eight waits. Nine or more fail after
// exactly nine tries, and one report is made whenever more than one try ran.
TEST(FileRetryTest, ScheduleAndLog) {
  const struct {
    int failures;
    std::vector<unsigned int> sleeps;
    bool logged;
    bool success;
    uint32_t attempts;
  } cases[] = {
      {0, {}, false, true, 1},
      {1, {25}, true, true, 2},
      {2, {25, 50}, true, true, 3},
      {8, kFullSchedule, true, true, 9},
      {9, kFullSchedule, true, false, 9},
      {100, kFullSchedule, true, false, 9},
  };
  const FileLocation first = MakeFileLocation("/a");
  const FileLocation second = MakeFileLocation("/b");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failures);
    SleepRecorder sleeps;
    RecordingRetryLog log;
    Flaky operation{c.failures};
    // Stays 0 when the operation finally succeeds, since nothing reaches the catch.
    int32_t thrownCode = 0;
    try {
      RunWithRetry(kFileOperationRetrySchedule, operation, "Op", &first, &second, log);
    } catch (const FileNotFoundError& e) {
      thrownCode = e.GetCode();
      EXPECT_EQ(e.FirstPath(), "/x");
    }
    EXPECT_EQ(sleeps.Sleeps(), c.sleeps);
    // A hundred failures still stop at nine tries: min(101, 9) is 9.
    EXPECT_EQ(operation.tries, static_cast<int>(std::min<uint32_t>(c.failures + 1, 9)));
    // The caller gets the last try's own exception.
    EXPECT_EQ(thrownCode, c.success ? 0 : 9);
    // A first-try success reports nothing; every other outcome reports exactly once.
    ASSERT_EQ(log.Reports().size(), c.logged ? 1u : 0u);
    if (c.logged) {
      const RecordingRetryLog::Report& report = log.Reports()[0];
      EXPECT_EQ(report.success, c.success);
      EXPECT_EQ(report.operation, "Op");
      EXPECT_EQ(report.first, &first);
      EXPECT_EQ(report.second, &second);
      EXPECT_EQ(report.attempts, c.attempts);
    }
  }
}

// Failures of every kind are retried, not only the file errors.
TEST(FileRetryTest, RetriesFailuresOfAnyClass) {
  SleepRecorder sleeps;
  RecordingRetryLog log;
  int tries = 0;
  EXPECT_THROW(RunWithRetry(
                   kFileOperationRetrySchedule,
                   [&] {
                     ++tries;
                     throw FSIteratorCreateError();
                   },
                   "Op", nullptr, nullptr, log),
               FSIteratorCreateError);
  // FSIteratorCreateError is not a location error, yet it runs the full nine tries and eight
  // waits.
  EXPECT_EQ(tries, 9);
  EXPECT_EQ(sleeps.Sleeps(), kFullSchedule);
}

TEST(FileRetryTest, EmptyLocationIsNeverRetried) {
  for (int failuresBefore : {0, 2}) {
    SCOPED_TRACE(failuresBefore);
    SleepRecorder sleeps;
    RecordingRetryLog log;
    int tries = 0;
    EXPECT_THROW(RunWithRetry(
                     kFileOperationRetrySchedule,
                     [&] {
                       // With two earlier failures, tries 1 and 2 are retried after 25 and 50 ms.
                       // Try 3 throws the empty-location error, which leaves at once, giving three
                       // tries, two waits and no report.
                       if (++tries <= failuresBefore) throw FileDeleteFailed();
                       throw EmptyFileLocationError();
                     },
                     "Op", nullptr, nullptr, log),
                 EmptyFileLocationError);
    EXPECT_EQ(tries, failuresBefore + 1);
    EXPECT_EQ(sleeps.Sleeps().size(), static_cast<size_t>(failuresBefore));
    // No report is made, because neither the success path nor the give-up path is reached.
    EXPECT_TRUE(log.Reports().empty());
  }
}

void FailOne(const FileLocation&) { throw FileDeleteFailed(); }
void FailTwo(const FileLocation&, const FileLocation&) { throw FileMoveFailed(); }
void FailWithInfo(const FileLocation&, const DirectoryCreatingInfo&) {
  throw DirectoryCreateFailed();
}

TEST(FileRetryTest, HelpersReportTheirLocations) {
  const FileLocation first = MakeFileLocation("/a");
  const FileLocation second = MakeFileLocation("/b");
  SleepRecorder sleeps;
  RecordingRetryLog log;
  EXPECT_THROW(RetryOneFileFunc(FailOne, "One", first, log), FileDeleteFailed);
  EXPECT_THROW(RetryTwoFileFunc(FailTwo, "Two", first, second, log), FileMoveFailed);
  EXPECT_THROW(
      RetryOneFileFuncWithDirInfo(FailWithInfo, "Info", second, DirectoryCreatingInfo(), log),
      DirectoryCreateFailed);
  ASSERT_EQ(log.Reports().size(), 3u);
  const struct {
    const char* operation;
    const FileLocation* first;
    const FileLocation* second;
  } expected[] = {{"One", &first, nullptr}, {"Two", &first, &second}, {"Info", &second, nullptr}};
  // Reports come in the order of the calls, and the one-location helpers leave second null.
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(expected[i].operation);
    EXPECT_FALSE(log.Reports()[i].success);
    EXPECT_EQ(log.Reports()[i].operation, expected[i].operation);
    EXPECT_EQ(log.Reports()[i].first, expected[i].first);
    EXPECT_EQ(log.Reports()[i].second, expected[i].second);
    EXPECT_EQ(log.Reports()[i].attempts, 9u);
  }
  // Three helpers each fail all nine tries with eight waits between them: 24 waits in all.
  EXPECT_EQ(sleeps.Sleeps().size(), 24u);
}

}  // namespace
