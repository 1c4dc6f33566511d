/*
 * Checks DescribeCurrentException against one thrown value of each kind the library and the
 * standard library can throw, plus a plain int. Each case throws from a lambda, and the
 * description is read inside the catch-all handler while the exception is still being handled. A
 * second test calls it with nothing in flight.
 */
#include "Files/CurrentException.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

#include "Files/FileErrors.h"
#include "Platform/OSError.h"
#include "Platform/StringGlue.h"
#include "Platform/URLGlue.h"
#include "Text/ConstData.h"
#include "Text/DebuggableException.h"

namespace {

// One exception of each kind the library throws, and one of no root at all.
TEST(CurrentExceptionTest, EachRootIsDescribed) {
  struct Case {
    const char* what;
    std::function<void()> thrower;
    std::string described;
  };
  // The file-family row expects the whole FileIOError message, path and code included. The
  // file-code row builds its text from NotAFileError's own code, so it follows whatever that code
  // is.
  const Case cases[] = {
      {"text of its own", [] { throw ExceptionPL("cannot read /x: too long"); },
       "cannot read /x: too long"},
      {"class alone", [] { throw DataOverflow(); }, "DataOverflow"},
      {"file family with a path", [] { throw FileIOError(ConstData("/x"), 2); },
       "File error \"11FileIOError\" on \"/x\": Unknown error: 2"},
      {"standard", [] { throw std::runtime_error("broken"); }, "broken"},
      {"out of memory", [] { throw std::bad_alloc(); }, "std::bad_alloc"},
      {"platform code", [] { throw OSError(-43); }, "error -43"},
      {"file code", [] { throw NotAFileError(); },
       "error " + std::to_string(NotAFileError().GetCode())},
      {"URL code", [] { throw CFURLErrorCode(7); }, "error 7"},
      {"platform marker", [] { throw CFStringCreateError(); }, "CFStringCreateError"},
      {"file marker", [] { throw MacintoshPlatform::FileLoopFailed(); },
       "MacintoshPlatform::FileLoopFailed"},
      {"exchange marker", [] { throw MacintoshPlatform::HardwareVolumeLockedError(); },
       "MacintoshPlatform::HardwareVolumeLockedError"},
      {"no class at all", [] { throw 42; }, "an exception of an unknown type"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.thrower();
      // Reached only if the lambda returns, so a case that throws nothing fails instead of passing
      // unchecked.
      ADD_FAILURE() << "nothing thrown";
    } catch (...) {
      EXPECT_EQ(DescribeCurrentException(), c.described);
    }
  }
}

// Outside any handler the function answers with its fixed text and does not throw.
TEST(CurrentExceptionTest, NothingBeingHandledIsNoFailure) {
  EXPECT_EQ(DescribeCurrentException(), "no exception");
}

}  // namespace
