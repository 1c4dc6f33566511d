/*
 * Exercises the byte views with gtest: construction forms, clamped searches and splitting, the
 * comparison functions, trimming, copies into Data and Buffer, and the inline ConstDataOfCapacity
 * store. Table-driven cases pair each input with its expected result, and SCOPED_TRACE makes a
 * failure name its case. Several expectations pin exact return values rather than signs, so a
 * change in how Compare or PositionOf works out its result shows up here.
 */
#include "Text/ConstData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Text/ConstDataOfCapacity.h"

namespace {

// Turns views into owned strings so that whole vectors compare with EXPECT_EQ and print readably
// on failure.
std::vector<std::string> Strings(const std::vector<ConstData>& pieces) {
  std::vector<std::string> out;
  out.reserve(pieces.size());
  for (const ConstData& piece : pieces) out.push_back(MakeString(piece));
  return out;
}

TEST(ConstDataTest, ConstructionForms) {
  const char text[] = "hello";
  EXPECT_EQ(ConstData(text).Length(), 5u);
  // The typed length argument picks the start-plus-length constructor, giving a range that is
  // empty but not null; only the default range is null.
  EXPECT_EQ(ConstData(text, 0u).Length(), 0u);
  EXPECT_FALSE(ConstData(text, 0u).IsNull());
  EXPECT_TRUE(ConstData().IsNull());
  EXPECT_TRUE(ConstData().IsEmpty());
  unsigned char bytes[4] = {1, 2, 3, 4};
  const Data writable(bytes, 4u);
  const ConstData view = writable;
  // The implicit conversion from Data keeps the same start pointer, so no bytes are copied.
  EXPECT_EQ(view.Start(), bytes);
  EXPECT_EQ(view.Length(), 4u);
}

TEST(ConstDataTest, StartsAndEndsWith) {
  const ConstData abc("abc");
  EXPECT_TRUE(abc.StartsWith(""));
  EXPECT_TRUE(abc.StartsWith("ab"));
  EXPECT_TRUE(abc.StartsWith("abc"));
  EXPECT_FALSE(abc.StartsWith("abcd"));
  EXPECT_FALSE(abc.StartsWith("b"));
  EXPECT_TRUE(abc.EndsWith(""));
  EXPECT_TRUE(abc.EndsWith("bc"));
  EXPECT_FALSE(abc.EndsWith("zabc"));
  // Two default null ranges take the empty branch, so memcmp never sees their null pointers.
  EXPECT_TRUE(ConstData().StartsWith(ConstData()));
}

TEST(ConstDataTest, PositionOfAndContains) {
  struct Case {
    const char* haystack;
    const char* needle;
    int32_t position;
    // Empty needles give position -1 but contains true. "aab" searched for "ab" gives 1, which
    // shows the search goes on after a partial match at offset 0.
    bool contains;
  } cases[] = {
      {"abcabc", "bc", 1, true}, {"abcabc", "", -1, true}, {"abc", "abcd", -1, false},
      {"abc", "abc", 0, true},   {"", "", -1, true},       {"aab", "ab", 1, true},
      {"abc", "x", -1, false},   {"", "a", -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.haystack) + " / " + c.needle);
    EXPECT_EQ(ConstData(c.haystack).PositionOf(ConstData(c.needle)), c.position);
    EXPECT_EQ(ConstData(c.haystack).Contains(ConstData(c.needle)), c.contains);
  }
  EXPECT_EQ(ConstData("abc").PositionOf(static_cast<unsigned char>('c')), 2);
  EXPECT_EQ(ConstData("").PositionOf(static_cast<unsigned char>('c')), -1);
  EXPECT_EQ(ConstData().PositionOf(static_cast<unsigned char>(0)), -1);
  EXPECT_FALSE(ConstData("abc").Contains(static_cast<unsigned char>('d')));
}

TEST(ConstDataTest, PositionOfEveryByteValue) {
  unsigned char all[256];
  for (int i = 0; i < 256; ++i) all[i] = static_cast<unsigned char>(i);
  const ConstData range(all, 256u);
  for (int i = 0; i < 256; ++i) {
    SCOPED_TRACE(i);
    // Byte i sits at offset i, so PositionOf returns i, byte 0 included, which shows the search
    // does not stop at a NUL.
    EXPECT_EQ(range.PositionOf(static_cast<unsigned char>(i)), i);
    // A prefix of length i holds only values below i, so it never contains i. For i = 0 the prefix
    // is empty and takes PositionOf's early return.
    EXPECT_EQ(range.Prefix(static_cast<uint32_t>(i)).Contains(static_cast<unsigned char>(i)),
              false);
  }
}

TEST(ConstDataTest, PositionsOfIsNonOverlapping) {
  // Each match skips past its own end. With "aaaaa", one byte is left after offset 4, fewer than
  // the needle's 2, so the search stops there.
  EXPECT_EQ(ConstData("aaaa").PositionsOf("aa"), (std::vector<uint32_t>{0, 2}));
  EXPECT_EQ(ConstData("aaaaa").PositionsOf("aa"), (std::vector<uint32_t>{0, 2}));
  EXPECT_EQ(ConstData("a,b,,c").PositionsOf(","), (std::vector<uint32_t>{1, 3, 4}));
  EXPECT_TRUE(ConstData("abc").PositionsOf("").empty());
  EXPECT_TRUE(ConstData("ab").PositionsOf("abc").empty());
}

TEST(ConstDataTest, Split) {
  using V = std::vector<std::string>;
  struct Case {
    const char* text;
    const char* separator;
    bool trim;
    bool keepEmpty;
    // The table covers empty pieces from leading, doubled and trailing separators, with and
    // without keepEmpty. " , " pieces trim to empty and are dropped unless kept. An empty
    // separator, or one longer than the text, returns the whole text as one piece.
    V pieces;
  } cases[] = {
      {"a,,b", ",", false, false, V{"a", "b"}},
      {"a,,b", ",", false, true, V{"a", "", "b"}},
      {",a,", ",", false, true, V{"", "a", ""}},
      {",a,", ",", false, false, V{"a"}},
      {"", ",", false, false, V{""}},  // separator longer than the range
      {" a , b ", ",", true, false, V{"a", "b"}},
      {" a , b ", ",", false, false, V{" a ", " b "}},
      {" x ", "", true, false, V{"x"}},  // empty separator: the whole range
      {"a::b::", "::", false, true, V{"a", "b", ""}},
      {"a, ,b", ",", true, false, V{"a", "b"}},
      {"a, ,b", ",", true, true, V{"a", "", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "' on '" + c.separator + "'");
    EXPECT_EQ(Strings(ConstData(c.text).Split(c.separator, c.trim, c.keepEmpty)), c.pieces);
  }
}

TEST(ConstDataTest, SplitPiecesAreViewsIntoTheRange) {
  const char text[] = "ab,cd";
  const std::vector<ConstData> pieces = ConstData(text).Split(",", false, false);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].Chars(), text);
  // The second piece starts 3 bytes in, just after "ab,", which shows pieces point into the
  // original storage.
  EXPECT_EQ(pieces[1].Chars(), text + 3);
}

TEST(ConstDataTest, Comparisons) {
  struct Case {
    const char* a;
    const char* b;
    int compare;
    // The values are exact. "a" against "c" gives 'a' minus 'c', which is -2. "ba" against "ab"
    // gives 1 forwards but -1 reversed, because the reversed walk compares the last bytes 'a' and
    // 'b' first.
    int reversed;
  } cases[] = {
      {"abc", "abd", -1, -1}, {"ab", "abc", -1, -1}, {"abc", "ab", 1, 1},
      {"a", "c", -2, -2},     {"xa", "yb", -1, -1},  {"", "", 0, 0},
      {"", "a", -1, -1},      {"ba", "ab", 1, -1},   {"abc", "abc", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(Compare(ConstData(c.a), ConstData(c.b)), c.compare);
    EXPECT_EQ(CompareReversed(ConstData(c.a), ConstData(c.b)), c.reversed);
    EXPECT_EQ(ConstData(c.a) < ConstData(c.b), c.compare < 0);
    EXPECT_EQ(ConstData(c.a) == ConstData(c.b), c.compare == 0);
  }
  const unsigned char high[] = {0xff};
  const unsigned char low[] = {0x00};
  // Unsigned bytes make 0xff against 0x00 come out at 255 and -255, not small negative values.
  EXPECT_EQ(Compare(ConstData(high, 1u), ConstData(low, 1u)), 255);
  EXPECT_EQ(Compare(ConstData(low, 1u), ConstData(high, 1u)), -255);
  const ConstData self("same");
  EXPECT_FALSE(self < self);
  // The empty range is a proper prefix of any non-empty one, so it is less.
  EXPECT_TRUE(ConstData("") < ConstData("\x01"));
}

TEST(ConstDataTest, CStringComparisons) {
  // "ab" ends first, so its NUL is compared with 'c', giving -'c'. "abd" against "abc" gives 'd'
  // minus 'c', which is 1.
  EXPECT_EQ(Compare(ConstCString("ab"), ConstCString("abc")), -'c');
  EXPECT_EQ(Compare(ConstCString("abd"), ConstCString("abc")), 1);
  EXPECT_EQ(Compare(ConstCString("\xff"), ConstCString("a")), 0xff - 'a');
  const char* same = "text";
  EXPECT_EQ(Compare(ConstCString(same), ConstCString(same)), 0);

  EXPECT_EQ(Compare(ConstCString("abc"), ConstData("abc")), 0);
  // Here the text ends first and the result is -1, not a byte difference as in the
  // text-against-text case.
  EXPECT_EQ(Compare(ConstCString("ab"), ConstData("abc")), -1);   // text ends first
  EXPECT_EQ(Compare(ConstCString("abc"), ConstData("ab")), 'c');  // range counts as 0
  EXPECT_EQ(Compare(ConstCString("abc"), ConstData("abd")), -1);
  // Both start at the same pointer, so the result is 0 although the range covers only 2 of the 4
  // bytes.
  EXPECT_EQ(Compare(ConstCString(same), ConstData(same, 2u)), 0);  // same start: equal unread
}

TEST(ConstDataTest, Trimming) {
  EXPECT_EQ(MakeString(TrimAsciiWhitespace(" \t\r\nab c\n ")), "ab c");
  EXPECT_EQ(MakeString(TrimLeadingAsciiWhitespace("  ab  ")), "ab  ");
  EXPECT_EQ(MakeString(TrimAsciiWhitespace("   ")), "");
  EXPECT_EQ(MakeString(TrimAsciiWhitespace("\vab\f")), "\vab\f");  // not white space
  for (int c = 0; c < 256; ++c) {
    SCOPED_TRACE(c);
    const unsigned char byte = static_cast<unsigned char>(c);
    // Only tab, line feed, carriage return and space count as white space; \v and \f stay, as the
    // case above also shows.
    const bool white = c == 9 || c == 10 || c == 13 || c == 32;
    EXPECT_EQ(TrimAsciiWhitespace(ConstData(&byte, 1u)).Length(), white ? 0u : 1u);
  }
}

TEST(ConstDataTest, MakeStringOfNullRangeIsEmpty) {
  EXPECT_EQ(MakeString(ConstData()), "");
  // The length is used rather than strlen, so the embedded NUL and the 'b' after it are kept.
  EXPECT_EQ(MakeString(ConstData("a\0b", 3u)), std::string("a\0b", 3));
}

TEST(ConstDataTest, CopyOutCutsToTarget) {
  unsigned char target[3] = {0, 0, 0};
  // Five bytes into a 3-byte target: "abc" is copied and the uncopied "de" is returned.
  const ConstData rest = ConstData("abcde") >> Data(target, 3u);
  EXPECT_EQ(MakeString(rest), "de");
  EXPECT_EQ(MakeString(ConstData(target, 3u)), "abc");
  unsigned char big[8] = {};
  EXPECT_TRUE((ConstData("ab") >> Data(big, 8u)).IsEmpty());
}

TEST(ConstDataTest, RopeTransfers) {
  const ConstData pieces[] = {"ab", "", "cde", "f"};
  const ConstDataRopeReference rope(pieces);
  EXPECT_EQ(TotalLength(rope), 6u);
  EXPECT_EQ(MakeString(rope), "abcdef");
  EXPECT_EQ(TotalLength(ConstDataRopeReference()), 0u);

  for (uint32_t space = 0; space <= 8; ++space) {
    SCOPED_TRACE(space);
    unsigned char store[8] = {};
    Buffer buffer(Data(store, space));
    buffer << rope;
    // Expected count is min(space, 6): at space 4 the buffer holds "abcd" and its cursor is store
    // + 4. The Buffer and Data forms must stop at the same point.
    const uint32_t copied = space < 6 ? space : 6;
    EXPECT_EQ(buffer.Cursor(), store + copied);
    EXPECT_EQ(MakeString(ConstData(store, copied)), std::string("abcdef").substr(0, copied));
    const Data left = Data(store, space) << rope;
    EXPECT_EQ(left.Start(), store + copied);
  }
}

TEST(ConstDataTest, BufferTransferMovesWhatFits) {
  unsigned char store[4];
  Buffer target(Data(store, 4u));
  ConstBuffer source(ConstData("abcdef"));
  target << source;
  EXPECT_TRUE(target.IsFull());
  // Four of the six bytes fit, so "ef" is left. The second transfer has no space and moves
  // nothing.
  EXPECT_EQ(MakeString(source.Rest()), "ef");
  target << source;  // no space: nothing moves, nothing throws
  EXPECT_EQ(source.Remaining(), 2u);
}

TEST(ConstDataTest, OverlappingTransferIsAMove) {
  char text[] = "abcdef";
  Buffer target(Data(text + 1, 5u));
  ConstBuffer source(ConstData(text, 5u));
  target << source;
  // The target is one byte after the source in the same array. The move copies as if through a
  // temporary, so "abcde" lands at offsets 1 to 5.
  EXPECT_STREQ(text, "aabcde");
}

TEST(ConstDataTest, PutThrowsWhenFullAndLeavesBufferUnchanged) {
  unsigned char store[1];
  Buffer buffer(Data(store, 1u));
  buffer.Put('x');
  EXPECT_THROW(buffer.Put('y'), DataOverflow);
  EXPECT_EQ(buffer.Cursor(), store + 1);
  EXPECT_EQ(store[0], 'x');
  ConstBuffer source(ConstData("z"));
  // Put throws on a full buffer, but the transfer operator just moves nothing and leaves the
  // source untouched.
  EXPECT_NO_THROW(buffer << source);
  EXPECT_EQ(source.Remaining(), 1u);
}

TEST(ConstDataOfCapacityTest, HoldsUpToCapacityWithTerminator) {
  const ConstDataOfCapacity<8> full(ConstData("12345678"));
  EXPECT_EQ(full.Length(), 8u);
  EXPECT_STREQ(full.CString(), "12345678");
  // Capacity 8 holds exactly 8 bytes plus the terminator; a ninth byte throws before anything is
  // copied.
  EXPECT_THROW(ConstDataOfCapacity<8>(ConstData("123456789")), ConstDataCapacityExceeded);

  const ConstData pieces[] = {"ab", "cd"};
  const ConstDataOfCapacity<4> joined{ConstDataRopeReference(pieces)};
  EXPECT_STREQ(joined.CString(), "abcd");
  // The rope totals 4 bytes, which fits capacity 4 exactly and exceeds capacity 3, so that one
  // throws.
  EXPECT_THROW(ConstDataOfCapacity<3>{ConstDataRopeReference(pieces)}, ConstDataCapacityExceeded);

  const ConstDataOfCapacity<4> empty;
  EXPECT_EQ(ConstData(empty).Length(), 0u);
  EXPECT_STREQ(empty.CString(), "");

  ConstDataOfCapacity<4> copy = joined;
  EXPECT_EQ(ConstData(copy), ConstData("abcd"));
  copy = ConstDataOfCapacity<4>(ConstData("x"));
  // Assigning "x" over "abcd" copies length plus one bytes, terminator included, so CString reads
  // "x".
  EXPECT_STREQ(copy.CString(), "x");
}

}  // namespace
