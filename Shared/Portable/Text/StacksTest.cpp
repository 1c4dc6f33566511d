/*
 * Pushes 8-byte values through small local buffers and checks where elements land, that the spare
 * piece comes back, that values keep their order through every pop form and across pieces, and
 * that FiniteStackBase throws when full without changing.
 */
#include "Text/Stacks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

void PushValue(StackBase& stack, uint64_t value) {
  std::memcpy(stack.Allocate(), &value, sizeof value);
}

uint64_t TopValue(const StackBase& stack) {
  uint64_t value;
  std::memcpy(&value, stack.Top(), sizeof value);
  return value;
}

bool InRange(const void* p, const unsigned char* start, size_t size) {
  const unsigned char* q = static_cast<const unsigned char*>(p);
  return q >= start && q < start + size;
}

TEST(StackBaseTest, StartsInCallerStorageThenGrowsAndKeepsASpare) {
  alignas(8) unsigned char storage[16];
  StackBase stack(Data(storage, 16u), 8);
  void* first = stack.Allocate();
  void* second = stack.Allocate();
  EXPECT_TRUE(InRange(first, storage, 16));
  EXPECT_TRUE(InRange(second, storage, 16));
  EXPECT_EQ(second, storage);

  void* third = stack.Allocate();  // a heap piece of 32 bytes
  EXPECT_FALSE(InRange(third, storage, 16));
  stack.Pop();  // the piece becomes the spare
  EXPECT_EQ(stack.Top(), storage);
  // AddPiece takes the spare before allocating and resets top to its end, so this element lands
  // where the third one did.
  void* again = stack.Allocate();
  EXPECT_EQ(again, third);  // reused, not reallocated
  EXPECT_EQ(stack.Count(), 3u);
}

TEST(StackBaseTest, KeepsValuesAcrossPiecesThroughEveryPopForm) {
  alignas(8) unsigned char storage[24];
  // Pieces of 24, 48, 96 and 192 bytes hold 3 + 6 + 12 + 24 elements, so 40 values leave 19 in the
  // top piece: popAt up to 18 takes the inline path, 19 empties that piece exactly, larger values
  // cross pieces, and 40 empties the stack.
  for (unsigned popAt = 1; popAt <= 40; ++popAt) {
    SCOPED_TRACE(popAt);
    StackBase stack(Data(storage, 24u), 8);
    for (uint64_t v = 0; v < 40; ++v) PushValue(stack, v);
    stack.Pop(popAt);
    EXPECT_EQ(stack.Count(), 40u - popAt);
    if (stack.Count() != 0) {
      EXPECT_EQ(TopValue(stack), 39 - popAt);
    }
    // Growing again after a multi-piece pop keeps the order intact.
    PushValue(stack, 1000);
    EXPECT_EQ(TopValue(stack), 1000u);
    stack.Pop();
    while (stack.Count() != 0) {
      // Value v was pushed as element v + 1, so the top always holds Count() - 1.
      EXPECT_EQ(TopValue(stack), stack.Count() - 1);
      stack.Pop();
    }
    EXPECT_EQ(stack.Top(), storage + 24);
  }
}

TEST(StackBaseTest, StorageThatIsNotAMultipleOfTheElement) {
  alignas(8) unsigned char storage[20];
  StackBase stack(Data(storage, 20u), 8);
  // The 20-byte storage holds two elements with 4 bytes unused; pieces of 40 and 80 bytes take the
  // rest, and popping back into storage relies on FullTop landing at storage + 4.
  for (uint64_t v = 0; v < 10; ++v) PushValue(stack, v);
  for (uint64_t v = 10; v-- > 0;) {
    EXPECT_EQ(TopValue(stack), v);
    stack.Pop();
  }
}

TEST(StackBaseTest, PopAllReturnsToTheFirstPiece) {
  alignas(8) unsigned char storage[8];
  StackBase stack(Data(storage, 8u), 8);
  // Pieces of 8 to 512 bytes hold 127 elements, so PopAll walks back through six heap pieces.
  for (uint64_t v = 0; v < 100; ++v) PushValue(stack, v);
  stack.PopAll();
  EXPECT_EQ(stack.Count(), 0u);
  EXPECT_EQ(stack.Top(), storage + 8);
  PushValue(stack, 7);
  EXPECT_EQ(stack.Top(), storage);
}

TEST(StackBaseTest, EmptyCallerStorageStillWorks) {
  StackBase stack(Data(), 8);
  // Without caller storage, the floor in AddPiece sizes the first heap piece to one element;
  // pieces of 16 and 32 bytes hold the rest.
  for (uint64_t v = 0; v < 5; ++v) PushValue(stack, v);
  EXPECT_EQ(TopValue(stack), 4u);
}

TEST(FiniteStackBaseTest, ThrowsWhenFullAndStaysUnchanged) {
  alignas(8) unsigned char storage[16];
  // Elements fill from storage + 16 downward, so the first lands at storage + 8.
  FiniteStackBase stack(storage, 2, 8);
  void* a = stack.Allocate(8);
  void* b = stack.Allocate(8);
  EXPECT_EQ(a, storage + 8);
  EXPECT_EQ(b, storage);
  EXPECT_THROW(stack.Allocate(8), StackFull);
  EXPECT_EQ(stack.Count(), 2u);
  EXPECT_EQ(stack.Top(), storage);
  stack.Release(b);
  EXPECT_EQ(stack.Top(), storage + 8);
  stack.Allocate(8);
  stack.Pop(2);
  EXPECT_EQ(stack.Count(), 0u);
  EXPECT_EQ(stack.Top(), storage + 16);
}

}  // namespace
