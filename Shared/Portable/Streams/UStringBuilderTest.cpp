/*
 * Traces UStringBuilder's growth rule step by step and checks that Start empties it, with a zero
 * initial capacity and before any Start.
 */
#include "Streams/UStringBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::u32string Content(const UStringBuilder<UTF32>& builder) {
  const ConstArrayOf<char32_t> content = builder.Content();
  return std::u32string(content.Start(), content.End());
}

TEST(UStringBuilderTest, GrowsToTheLargerOfNeedAndDoubleCapacity) {
  struct Step {
    size_t units;
    size_t capacityAfter;
  } steps[] = {{3, 4}, {1, 4}, {1, 8}, {10, 16}, {0, 16}, {20, 35}};
  // From 4: runs of 3 and 1 fit; the fifth unit needs 5 and doubling gives 8; needing 15 gives 16;
  // then needing 35 beats 32.
  UStringBuilder<UTF32> builder(4);
  UTextReceiver<UTF32>& receiver = builder.Receiver();
  receiver.Start(UTF32());
  EXPECT_EQ(builder.Capacity(), 4u);
  std::u32string expected;
  char32_t next = U'a';
  for (const Step& step : steps) {
    SCOPED_TRACE(step.units);
    const std::u32string run(step.units, next++);
    expected += run;
    // The count includes the run not yet received, hence the already-extended expected.
    EXPECT_EQ(receiver.SizeOfReceivedBytes({run.data(), run.data() + run.size()}), expected.size());
    receiver.Receive({run.data(), run.data() + run.size()});
    EXPECT_EQ(builder.Capacity(), step.capacityAfter);
    EXPECT_EQ(Content(builder), expected);
  }
  receiver.ReceiveEnd();
  EXPECT_EQ(Content(builder), expected);
}

TEST(UStringBuilderTest, StartBeginsAfreshAndZeroCapacityStillGrows) {
  UStringBuilder<UTF32> builder(0);
  UTextReceiver<UTF32>& receiver = builder.Receiver();
  const std::u32string text = U"hello";
  // Before any Start there is no buffer; receiving must still work.
  receiver.Receive({text.data(), text.data() + 5});
  EXPECT_EQ(Content(builder), text);
  receiver.Start(UTF32());
  EXPECT_EQ(Content(builder), U"");
  EXPECT_EQ(builder.Capacity(), 0u);
  // Capacity 0 cannot double to anything, so the first run grows to exactly 2 and the second to
  // max(4, 4) = 4.
  receiver.Receive({text.data(), text.data() + 2});
  receiver.Receive({text.data(), text.data() + 2});
  EXPECT_EQ(Content(builder), U"hehe");
}

}  // namespace
