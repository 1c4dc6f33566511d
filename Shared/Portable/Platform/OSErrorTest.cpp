#include "Platform/OSError.h"

#include <gtest/gtest.h>

namespace {

TEST(OSErrorTest, FirstErrorSticksUntilFixed) {
  OSError error;
  EXPECT_FALSE(error.IsError());
  error = -43;
  error = -36;
  EXPECT_EQ(error.GetCode(), -43);
  error.Fix(-36);  // not the held code: nothing happens
  EXPECT_EQ(error.GetCode(), -43);
  error.Fix(-43);
  EXPECT_EQ(error.GetCode(), 0);
  error = -36;
  EXPECT_EQ(error.GetCode(), -36);
}

TEST(OSErrorTest, AssigningAnotherErrorFollowsTheSameRule) {
  OSError held(-43);
  held = OSError(-36);
  EXPECT_EQ(held.GetCode(), -43);

  OSError clear;
  clear = OSError(-36);
  EXPECT_EQ(clear.GetCode(), -36);

  OSError& self = held;
  held = self;
  EXPECT_EQ(held.GetCode(), -43);

  // Copies, unlike assignments, take the code whatever it is.
  const OSError copy(held);
  EXPECT_EQ(copy.GetCode(), -43);

  // Derived classes assign through the same rule.
  MemoryError memory(-108);
  memory = MemoryError(-1);
  EXPECT_EQ(memory.GetCode(), -108);
}

// Which handler of a chain ordered most-derived first catches the throw.
const char* CaughtBy(long code, int32_t& caughtCode) {
  try {
    ThrowRealOSError(code);
  } catch (const MemoryFullError& error) {
    caughtCode = error.GetCode();
    return "MemoryFullError";
  } catch (const MemoryError& error) {
    caughtCode = error.GetCode();
    return "MemoryError";
  } catch (const OSError& error) {
    caughtCode = error.GetCode();
    return "OSError";
  }
}

TEST(OSErrorTest, ThrowRealOSErrorPicksTheClassByCode) {
  struct Case {
    long code;
    const char* caughtBy;
  };
  for (const Case c : {Case{-108, "MemoryFullError"}, Case{-43, "OSError"}, Case{0, "OSError"}}) {
    SCOPED_TRACE(c.code);
    int32_t caughtCode = 1;
    EXPECT_STREQ(CaughtBy(c.code, caughtCode), c.caughtBy);
    EXPECT_EQ(caughtCode, c.code);
  }
  // A handler for the base class catches the memory failure too.
  EXPECT_THROW(ThrowRealOSError(-108), OSError);
  EXPECT_THROW(ThrowRealOSError(-108), MemoryError);
}

}  // namespace
