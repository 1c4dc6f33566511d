/*
 * Checks both error roots. Text-free errors, from the library headers and a local class, must
 * report their own type name from what(). ExceptionPL must keep its own copy of its message
 * through construction, copying, assignment and a derived class's Construct call.
 */
#include "Text/DebuggableException.h"

#include <gtest/gtest.h>

#include <cstring>
#include <typeinfo>

#include "Text/ConstData.h"
#include "Text/ConstDataOfCapacity.h"
#include "Text/Stacks.h"

namespace {

// A class local to the test shows that what() follows typeid for any subclass, not only the
// library's own.
class SomeLocalError : public DebuggableException {};

// A derived class that computes its text after construction.
class ComputedMessage : public ExceptionPL {
 public:
  // The text is chosen at run time and set through the protected default constructor followed by
  // Construct.
  explicit ComputedMessage(int n) { Construct(n == 1 ? ConstData("one") : ConstData("many")); }
};

TEST(DebuggableExceptionTest, WhatIsTheMostDerivedTypeName) {
  EXPECT_STREQ(DataOverflow().what(), "12DataOverflow");
  EXPECT_STREQ(ConstDataCapacityExceeded().what(), "25ConstDataCapacityExceeded");
  EXPECT_STREQ(StackFull().what(), "9StackFull");
  try {
    throw SomeLocalError();
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(), typeid(SomeLocalError).name());
    EXPECT_NE(std::strstr(error.what(), "SomeLocalError"), nullptr);
  }
}

TEST(ExceptionPLTest, OwnsACopyOfItsMessage) {
  char text[] = "abc";
  const ExceptionPL fromText(text);
  // Changing the source array after construction leaves the message unchanged, which shows a copy
  // was taken.
  text[0] = 'x';
  EXPECT_STREQ(fromText.what(), "abc");

  const char bytes[] = "abcdef";
  EXPECT_STREQ(ExceptionPL(ConstData(bytes, 2u)).what(), "ab");
  // A default null range gives an empty message.
  EXPECT_STREQ(ExceptionPL(ConstData()).what(), "");
}

TEST(ExceptionPLTest, CopyAndAssignDuplicate) {
  ExceptionPL a("first");
  const ExceptionPL b(a);
  EXPECT_STREQ(b.what(), "first");
  // Equal text at different addresses shows the copy has its own storage.
  EXPECT_NE(b.what(), a.what());
  ExceptionPL c("second");
  a = c;
  EXPECT_STREQ(a.what(), "second");
  EXPECT_NE(a.what(), c.what());
  const ExceptionPL& alias = a;
  // Self-assignment through an alias must keep the message intact.
  a = alias;
  EXPECT_STREQ(a.what(), "second");
}

TEST(ExceptionPLTest, DerivedClassesConstructTheirText) {
  EXPECT_STREQ(ComputedMessage(1).what(), "one");
  EXPECT_STREQ(ComputedMessage(2).what(), "many");
}

}  // namespace
