/*
 * Checks that known numbers get the C library's texts and an unknown number gets its numbered
 * fallback.
 */
#include "Platform/ErrorText.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(ErrorTextTest, TheSystemsWordsForKnownAndUnknownNumbers) {
  EXPECT_EQ(SystemErrorText(ENOENT), "No such file or directory");
  EXPECT_EQ(SystemErrorText(EACCES), "Permission denied");
  EXPECT_EQ(SystemErrorText(99999), "Unknown error 99999");
}

}  // namespace
