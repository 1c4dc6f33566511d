/*
 * Checks that making a block and extracting from it both copy the bytes, that the extracted array
 * belongs to the caller, and how empty and null blocks behave.
 */
#include "Platform/DataGlue.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(DataGlueTest, MakeAndExtractCopyTheBytes) {
  unsigned char source[] = {0, 1, 2, 255};
  const AutoCFData data = MakeCFData(ConstData(source, 4u));
  source[0] = 9;  // the block holds its own copy
  EXPECT_EQ(data->Bytes(), ConstData("\0\1\2\xFF", 4u));

  const Data extracted = ExtractCFData(data);
  const std::unique_ptr<unsigned char[]> owned(extracted.Start());  // the caller's to delete[]
  EXPECT_EQ(ConstData(extracted), ConstData("\0\1\2\xFF", 4u));
  EXPECT_NE(extracted.Start(), data->Bytes().Start());
}

TEST(DataGlueTest, EmptyAndNull) {
  const AutoCFData empty = MakeCFData(ConstData());
  EXPECT_EQ(empty->Length(), 0u);
  const Data fromEmpty = ExtractCFData(empty);
  // Extracting from an empty block still allocates a new array, so it is freed like any other.
  const std::unique_ptr<unsigned char[]> owned(fromEmpty.Start());
  EXPECT_TRUE(fromEmpty.IsEmpty());

  const Data fromNull = ExtractCFData(nullptr);
  EXPECT_TRUE(fromNull.IsEmpty());
  EXPECT_EQ(fromNull.Start(), nullptr);

  const AutoCFData copy = Duplicate(empty);
  // Duplicate adds a reference to the same block: the test's own reference plus the copy makes
  // two.
  EXPECT_EQ(CFGetRetainCount(empty), 2);
}

}  // namespace
