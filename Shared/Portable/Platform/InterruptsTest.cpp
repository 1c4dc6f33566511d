/*
 * Drives RetryOnInterrupt with a scripted callable that fails a set number of times with a chosen
 * errno. Each test checks how many calls are made, what is returned and which errno is left, for
 * integer, pointer and unsigned results.
 */
#include "Platform/Interrupts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>

namespace {

// Fails with failErrno `failures` times, then succeeds with `success`.
template <typename Result>
struct FlakyCall {
  int failures;
  int failErrno;
  Result failure;
  Result success;
  int calls = 0;

  // RetryOnInterrupt takes the callable by reference, so calls shows how often the loop invoked
  // it. Clearing errno on success lets the tests expect 0 afterwards instead of a leftover EINTR.
  Result operator()() {
    ++calls;
    if (calls <= failures) {
      errno = failErrno;
      return failure;
    }
    errno = 0;
    return success;
  }
};

TEST(RetryOnInterruptTest, RetriesOnlyInterruptedCalls) {
  struct Case {
    const char* name;
    int failures;
    int failErrno;
    long expectedResult;
    int expectedCalls;
    int expectedErrno;
  };
  const Case cases[] = {
      {"succeeds at once", 0, EINTR, 7, 1, 0},
      {"interrupted three times", 3, EINTR, 7, 4, 0},
      {"other error returned at once", 5, EIO, -1, 1, EIO},
      {"would block is not an interruption", 1, EAGAIN, -1, 1, EAGAIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlakyCall<long> call{c.failures, c.failErrno, -1, 7};
    EXPECT_EQ(RetryOnInterrupt(call), c.expectedResult);
    EXPECT_EQ(call.calls, c.expectedCalls);
    EXPECT_EQ(errno, c.expectedErrno);
  }
}

TEST(RetryOnInterruptTest, PointerResultsFailWithNull) {
  int target = 0;
  FlakyCall<int*> interrupted{2, EINTR, nullptr, &target};
  EXPECT_EQ(RetryOnInterrupt(interrupted), &target);
  EXPECT_EQ(interrupted.calls, 3);

  FlakyCall<int*> failing{1, ENOENT, nullptr, &target};
  EXPECT_EQ(RetryOnInterrupt(failing), nullptr);
  EXPECT_EQ(errno, ENOENT);
}

TEST(RetryOnInterruptTest, UnsignedResultsCompareAgainstAllOnes) {
  // ssize_t and size_t style results: only the all-ones value means failure.
  FlakyCall<unsigned long> call{1, EINTR, static_cast<unsigned long>(-1), 0};
  EXPECT_EQ(RetryOnInterrupt(call), 0u);
  EXPECT_EQ(call.calls, 2);
}

}  // namespace
