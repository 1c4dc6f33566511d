/*
 * Tests ListPL on a list of string pairs: append order and the returned pointer, restarting
 * enumeration, walking off the end, deep copies, moves, self-assignment and MakeEmpty, plus a
 * short check that Pair holds its own copies. Walk is the one enumeration helper: it resets the
 * list's own cursor and then calls GetNext exactly GetCount times, which is the call order the
 * list expects. Since the cursor lives in the list, each Walk call also moves the cursor of the
 * list it is given.
 */
#include "Text/ListPL.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Text/Pair.h"
#include "Text/StringPL.h"

namespace {

using AttributeList = ListPL<Pair<StringPL, StringPL>>;

// Takes the list by const reference; ResetEnum and GetNext still work because the cursor is
// mutable, so any walk the caller had in progress is lost.
std::vector<std::string> Walk(const AttributeList& list) {
  std::vector<std::string> out;
  list.ResetEnum();
  for (uint32_t i = 0; i < list.GetCount(); ++i) {
    const Pair<StringPL, StringPL>& item = list.GetNext();
    out.push_back(std::string(item.first.AsChar()) + "=" + item.second.AsChar());
  }
  return out;
}

AttributeList TwoAttributes() {
  AttributeList list;
  list.Append(Pair<StringPL, StringPL>("id", "7"));
  list.Append(Pair<StringPL, StringPL>("name", "x"));
  return list;
}

TEST(ListPLTest, AppendKeepsOrderAndEnumerationRestarts) {
  AttributeList list = TwoAttributes();
  Pair<StringPL, StringPL>* stored = list.Append(Pair<StringPL, StringPL>("z", "3"));
  // Changing the stored pair through the pointer shows up in the walk below as "z=4", not the
  // appended "z=3".
  stored->second = "4";  // the returned pointer is the list's own copy
  EXPECT_EQ(list.GetCount(), 3u);
  const std::vector<std::string> expected = {"id=7", "name=x", "z=4"};
  EXPECT_EQ(Walk(list), expected);
  // A second walk gives the same result because ResetEnum moves the cursor back to the head.
  EXPECT_EQ(Walk(list), expected);
}

TEST(ListPLTest, WalkingOffTheEndThrowsAndStaysAtTheEnd) {
  const AttributeList empty;
  EXPECT_THROW(empty.GetNext(), NoMoreItemsException);  // never reset: no cursor yet
  const AttributeList list = TwoAttributes();
  list.ResetEnum();
  list.GetNext();
  list.GetNext();
  // Advance throws before it moves the cursor, so once the cursor is null every further GetNext
  // throws until ResetEnum sets it to the head again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      list.GetNext();
      ADD_FAILURE() << "GetNext past the end returned";
    } catch (const NoMoreItemsException& error) {
      EXPECT_STREQ(error.what(), "A ListPL iterator walked off the end of the list.");
    }
  }
  list.ResetEnum();
  EXPECT_STREQ(list.GetNext().first.AsChar(), "id");
}

TEST(ListPLTest, CopiesAreDeepAndIndependent) {
  AttributeList original = TwoAttributes();
  original.ResetEnum();
  original.GetNext();
  // The copy constructor copies nodes in order and, when it copies the node the original's cursor
  // points at, points its own cursor at that copy; the original is at "name" after one GetNext.
  AttributeList copy(original);
  EXPECT_STREQ(copy.GetNext().first.AsChar(), "name");  // the cursor position carries over
  copy.ResetEnum();
  copy.GetNext().second = "changed";
  EXPECT_EQ(Walk(original), (std::vector<std::string>{"id=7", "name=x"}));
  EXPECT_EQ(Walk(copy), (std::vector<std::string>{"id=changed", "name=x"}));

  // Copy assignment builds a complete copy first and only then empties this list and takes the new
  // nodes, so a copy that throws leaves the target as it was.
  copy = original;
  EXPECT_EQ(Walk(copy), Walk(original));
  const AttributeList& same = copy;
  // The this != &other guard skips the work when a list is assigned to itself, so the count stays
  // 2.
  copy = same;
  EXPECT_EQ(copy.GetCount(), 2u);

  // The move takes count, head, tail and cursor and leaves the source with zeros and nulls, which
  // is an ordinary empty list.
  AttributeList moved(std::move(copy));
  EXPECT_EQ(moved.GetCount(), 2u);
  // The moved-from state is what is checked.
  // NOLINTNEXTLINE(bugprone-use-after-move)
  EXPECT_EQ(copy.GetCount(), 0u);
  // The moved-from list's tail is null, so Append makes the new node its head.
  copy.Append(Pair<StringPL, StringPL>("a", "b"));
  EXPECT_EQ(Walk(copy), (std::vector<std::string>{"a=b"}));
}

TEST(ListPLTest, MakeEmptyLeavesAUsableList) {
  AttributeList list = TwoAttributes();
  list.ResetEnum();
  // MakeEmpty also clears the cursor that ResetEnum had set, so the cursor cannot point to a freed
  // node and GetNext throws.
  list.MakeEmpty();
  EXPECT_EQ(list.GetCount(), 0u);
  EXPECT_THROW(list.GetNext(), NoMoreItemsException);
  list.Append(Pair<StringPL, StringPL>("k", "v"));
  EXPECT_EQ(Walk(list), (std::vector<std::string>{"k=v"}));
}

// Checks that the pair keeps "n" after the StringPL it was built from changes, and that == and !=
// compare both members.
TEST(PairTest, HoldsCopiesOfBothValues) {
  StringPL name("n");
  const Pair<StringPL, int> pair(name, 5);
  name = "changed";
  EXPECT_STREQ(pair.first.AsChar(), "n");
  EXPECT_EQ(pair.second, 5);
  EXPECT_TRUE(pair == (Pair<StringPL, int>("n", 5)));
  EXPECT_TRUE(pair != (Pair<StringPL, int>("n", 6)));
}

}  // namespace
