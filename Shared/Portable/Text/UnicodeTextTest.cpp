/*
 * Tests the tagged text values: MakeUString copies a run into a new block with a 0 unit after its
 * end, AutoUString copies deeply and moves its block, UStringRef marks an owned string terminated
 * only when it has a block, and AutoNullTerminated uses a terminated run in place, copies a slice
 * and gives empty or null runs a shared empty string.
 */
#include "Text/UnicodeText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(UnicodeTextTest, MakeUStringCopiesWithATerminator) {
  const std::u16string text = u"ab\u00E9";
  // Three UTF-16 units, the last outside ASCII, go into a new block of four with a 0 unit at End.
  const AutoUString<UTF16> copy = MakeUString(text.data(), text.data() + 3, UTF16());
  ASSERT_NE(copy.Start(), nullptr);
  EXPECT_NE(copy.Start(), text.data());
  EXPECT_EQ(std::u16string(copy.Start(), copy.End()), text);
  EXPECT_EQ(*copy.End(), 0);

  // An empty run allocates nothing: both pointers stay null.
  const AutoUString<UTF16> empty = MakeUString(text.data(), text.data(), UTF16());
  EXPECT_EQ(empty.Start(), nullptr);
  EXPECT_EQ(empty.End(), nullptr);
  EXPECT_TRUE(empty.IsEmpty());
}

TEST(UnicodeTextTest, AutoUStringCopiesDeeplyAndMovesItsBlock) {
  const std::u32string text = U"xyz";
  AutoUString<UTF32> original = MakeUString(text.data(), text.data() + 3, UTF32());
  const AutoUString<UTF32> copy = original;
  EXPECT_NE(copy.Start(), original.Start());
  EXPECT_EQ(std::u32string(copy.Start(), copy.End()), text);
  EXPECT_EQ(*copy.End(), 0u);

  const char32_t* block = original.Start();
  // The block pointer passes unchanged to the target, and the source is left with both pointers
  // null.
  AutoUString<UTF32> moved = std::move(original);
  EXPECT_EQ(moved.Start(), block);
  // The moved-from state is what is checked.
  // NOLINTNEXTLINE(bugprone-use-after-move)
  EXPECT_EQ(original.Start(), nullptr);
  EXPECT_EQ(original.End(), nullptr);

  moved = AutoUString<UTF32>();
  EXPECT_TRUE(moved.IsEmpty());
  EXPECT_EQ(moved.Start(), nullptr);
}

TEST(UnicodeTextTest, ReferenceToAnOwnedStringIsTerminatedUnlessEmpty) {
  const std::string text = "hi";
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const AutoUString<UTF8> owned = MakeUString(bytes, bytes + 2, UTF8());
  const UStringRef<UTF8> ref = owned;
  EXPECT_TRUE(ref.Terminated());
  EXPECT_EQ(ref.Start(), owned.Start());
  EXPECT_EQ(ref.Length(), 2u);
  // An empty owned string has no block to hold a 0 unit, so a reference to it is not terminated.
  EXPECT_FALSE(UStringRef<UTF8>(AutoUString<UTF8>()).Terminated());
}

TEST(UnicodeTextTest, AutoNullTerminatedCopiesOnlyWhenItMust) {
  const char text[] = "abcdef";
  struct Case {
    const char* name;
    const char* start;
    const char* end;
    bool terminated;
    bool copies;
    std::string expected;
  } cases[] = {
      {"terminated run is used in place", text, text + 6, true, false, "abcdef"},
      {"slice gets a private copy", text + 1, text + 3, false, true, "bc"},
      {"empty run", text + 2, text + 2, false, false, ""},
      {"null run", nullptr, nullptr, false, false, ""},
      {"null run claimed terminated", nullptr, nullptr, true, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AutoNullTerminated<char> terminated(c.start, c.end, c.terminated);
    ASSERT_NE(terminated.Text(), nullptr);
    EXPECT_EQ(std::string(terminated.Text()), c.expected);
    EXPECT_EQ(terminated.IsCopy(), c.copies);
    // Only a non-empty terminated run is used in place; an empty one, even a null run claimed
    // terminated, gets the shared empty string because the empty check comes first.
    if (c.terminated && c.start != c.end) {
      EXPECT_EQ(terminated.Text(), c.start);
    }
  }
}

}  // namespace
