#include "Text/NullOr.h"

#include <gtest/gtest.h>

#include <list>
#include <string>

#include "Text/DuplicatingPtr.h"
#include "Text/StringPL.h"

namespace {

TEST(NullOrTest, CopiesHoldTheirOwnValue) {
  const NullOr<StringPL> none;
  EXPECT_TRUE(none.IsNull());
  EXPECT_TRUE(NullOr<StringPL>(none).IsNull());

  NullOr<StringPL> some(StringPL("utf-8"));
  NullOr<StringPL> copy(some);
  ASSERT_FALSE(copy.IsNull());
  EXPECT_NE(copy->AsChar(), some->AsChar());
  *copy = "other";
  EXPECT_STREQ(some->AsChar(), "utf-8");

  copy = none;
  EXPECT_TRUE(copy.IsNull());
  copy = some;
  EXPECT_STREQ(copy->AsChar(), "utf-8");
  const NullOr<StringPL>& same = copy;
  copy = same;
  EXPECT_STREQ(copy->AsChar(), "utf-8");

  copy.Set("set");
  EXPECT_STREQ((*copy).AsChar(), "set");
  copy.MakeNull();
  EXPECT_TRUE(copy.IsNull());

  NullOr<StringPL> moved(std::move(some));
  EXPECT_STREQ(moved->AsChar(), "utf-8");
  // The moved-from state is what is checked.
  // NOLINTNEXTLINE(bugprone-use-after-move)
  EXPECT_TRUE(some.IsNull());
}

// An element owning its children through a DuplicatingPtr to a list of its
// own type: the element type is incomplete where the member is declared.
struct Element {
  explicit Element(std::string n) : name(std::move(n)), children(new std::list<Element>) {}
  std::string name;
  DuplicatingPtr<std::list<Element>> children;
  NullOr<std::list<Element>::iterator> reusePosition;
};

TEST(DuplicatingPtrTest, CopiesTheWholeTreeBelowIt) {
  Element root("root");
  root.children->push_back(Element("a"));
  root.children->front().children->push_back(Element("a1"));
  root.reusePosition = root.children->begin();

  Element copy(root);
  ASSERT_EQ(copy.children->size(), 1u);
  EXPECT_NE(copy.children.Get(), root.children.Get());
  EXPECT_NE(copy.children->front().children.Get(), root.children->front().children.Get());
  copy.children->front().children->front().name = "changed";
  EXPECT_EQ(root.children->front().children->front().name, "a1");
  // The reuse position is copied unchanged, so it still refers into root's list.
  EXPECT_EQ(&**copy.reusePosition, &root.children->front());

  copy = root;
  EXPECT_EQ(copy.children->front().children->front().name, "a1");

  copy.children.Reset();
  EXPECT_TRUE(copy.children.IsNull());
  const Element nullCopy(copy);
  EXPECT_TRUE(nullCopy.children.IsNull());

  DuplicatingPtr<std::string> text(new std::string("x"));
  text.Reset(new std::string("y"));
  EXPECT_EQ(*text, "y");
  DuplicatingPtr<std::string> taken(std::move(text));
  // The moved-from state is what is checked.
  // NOLINTNEXTLINE(bugprone-use-after-move)
  EXPECT_TRUE(text.IsNull());
  EXPECT_EQ(*taken, "y");
}

}  // namespace
