/*
 * Unit tests for the records: requests copy their texts, and fresh and reset responses read as
 * error 0. Items keep field order, turn nulls into empty texts and end at the first 0 byte. The
 * tests also check that copies own their stores, that items added from the response's own views
 * survive the store's growth, and that ItemBuilder assembles fields from pieces in any order.
 */
#include "TallicorRecords.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(TallicorRecordsTest, RequestsCopyTextsAndNullsBecomeEmpty) {
  const TallicorRequest open = CreateComplianceRequestOpen(nullptr, nullptr, 15);
  EXPECT_EQ(open.type, Open);
  EXPECT_EQ(open.url, "");
  EXPECT_EQ(open.document, "");
  EXPECT_EQ(open.flags, 15u);

  char url[] = "http://site";
  const TallicorRequest copy = CreateComplianceRequestOpen(url, "Doc.xml", 3);
  // Changing the caller's buffer after the call leaves the request untouched, so the request holds
  // its own copy.
  url[0] = 'X';
  EXPECT_EQ(copy.url, "http://site");

  for (const TallicorRequest& r :
       {CreateComplianceRequestClose(), CreateComplianceRequestProgress()}) {
    EXPECT_EQ(r.url, "");
    EXPECT_EQ(r.document, "");
    EXPECT_EQ(r.flags, 0u);
  }
  EXPECT_EQ(CreateComplianceRequestClose().type, Close);
  EXPECT_EQ(CreateComplianceRequestProgress().type, Progress);
}

TEST(TallicorRecordsTest, FreshResponseReadsAsErrorZero) {
  const TallicorResponse fresh(Open);
  EXPECT_EQ(fresh.type, Open);
  EXPECT_EQ(fresh.GetComplianceCount(), 0u);
  EXPECT_EQ(fresh.progressState, COMPLIANCE_PROGRESS_ERROR);
  EXPECT_EQ(fresh.progressError, 0);
  EXPECT_EQ(fresh.progressPercent, 0);
}

TEST(TallicorRecordsTest, ResetTurnsAnyResponseIntoAFreshProgressResponse) {
  TallicorResponse response(Open);
  response.Add("d", "r", "t", "1", "desc", "c");
  response.progressState = COMPLIANCE_PROGRESS_FINISHED;
  response.progressError = -22;
  response.progressPercent = 50;
  response.Reset();
  EXPECT_EQ(response.type, Progress);
  EXPECT_EQ(response.GetComplianceCount(), 0u);
  EXPECT_EQ(response.progressState, COMPLIANCE_PROGRESS_ERROR);
  EXPECT_EQ(response.progressError, 0);
  EXPECT_EQ(response.progressPercent, 0);
}

// The six texts of an item, joined with '|'; each checked to be a C string
// that ends where the view does.
std::string Joined(const TallicorResponseItemView& item) {
  const std::string_view texts[] = {item.designator,     item.result,      item.resultType,
                                    item.evaluationTime, item.description, item.comment};
  std::string joined;
  for (size_t i = 0; i < std::size(texts); ++i) {
    // Each view must be followed by a 0 byte; for an empty text this reads the terminator of the
    // literal that TextAt returns.
    EXPECT_EQ(texts[i].data()[texts[i].size()], '\0') << "field " << i;
    if (i > 0) joined += '|';
    joined += texts[i];
  }
  return joined;
}

TEST(TallicorRecordsTest, ItemsKeepFieldOrderNullsBecomeEmptyAndTextsEndAtAZeroByte) {
  TallicorResponse response(Progress);
  // Six nulls give an item whose texts are all empty and which takes no bytes of the store.
  response.Add(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  response.Add(TallicorResponseItem("d", "r", "t", "e", "s", "c"));
  // The temporary string lives to the end of the full expression, long enough for the item to copy
  // "a", the part before its 0 byte.
  response.Add(TallicorResponseItem(std::string("a\0b", 3).c_str(), "", "x", "", "y", "z"));
  TallicorResponseItem embedded("", "", "", "", "", "");
  // The owned string holds an embedded 0 byte, but Add reads it through c_str, so only "p" is
  // stored.
  embedded.result = std::string("p\0q", 3);
  response.Add(embedded);
  ASSERT_EQ(response.GetComplianceCount(), 4u);
  EXPECT_EQ(Joined(response[0]), "|||||");
  EXPECT_EQ(Joined(response[1]), "d|r|t|e|s|c");
  EXPECT_EQ(Joined(response[2]), "a||x||y|z");
  EXPECT_EQ(Joined(response[3]), "|p||||");
}

TEST(TallicorRecordsTest, CopiesAndAssignedResponsesHaveTheirOwnTexts) {
  TallicorResponse original(Progress);
  original.Add("d1", "r1", "t1", "e1", "s1", "c1");
  TallicorResponse copy = original;
  // Resetting and refilling the original must leave the copy's texts as they were.
  original.Reset();
  original.Add("other", "other", "other", "other", "other", "other");
  ASSERT_EQ(copy.GetComplianceCount(), 1u);
  EXPECT_EQ(Joined(copy[0]), "d1|r1|t1|e1|s1|c1");
  copy = original;
  EXPECT_EQ(Joined(copy[0]), "other|other|other|other|other|other");
  // Distinct addresses show that assignment gave the copy a store of its own.
  EXPECT_NE(copy[0].designator.data(), original[0].designator.data());
}

// Items copied from the response's own items, as a caller that repeats or
// reorders what it was given would: the store moves as it grows, and every
// text must still be read from where it lies now.
TEST(TallicorRecordsTest, ItemsAddedFromTheResponsesOwnTextsSurviveItsGrowth) {
  TallicorResponse response(Progress);
  response.Add("designator", "result", "", "evaluation time", "description", "comment");
  // Each copy adds 54 bytes (11 + 7 + 0 + 16 + 12 + 8, with the empty result type taking none). So
  // 200 copies push the store through several reallocations while views of the previous item are
  // being read.
  constexpr unsigned int kCopies = 200;
  for (unsigned int i = 1; i <= kCopies; ++i) {
    const TallicorResponseItemView last = response[i - 1];
    // Passing data() works because each stored view is followed by a 0 byte; these pointers lie in
    // the very store that Add may move.
    response.Add(last.designator.data(), last.result.data(), last.resultType.data(),
                 last.evaluationTime.data(), last.description.data(), last.comment.data());
  }
  ASSERT_EQ(response.GetComplianceCount(), kCopies + 1);
  for (const unsigned int i : {1u, kCopies / 2, kCopies}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Joined(response[i]), "designator|result||evaluation time|description|comment");
  }
}

// The builder as a reader drives it: texts in pieces, fields in any order,
// some begun twice, some never.
TEST(TallicorRecordsTest, BuiltItemsTakeTheirTextsInPiecesAndTheLastOfARepeatedField) {
  using Field = TallicorResponse::Field;
  struct Piece {
    Field field;
    std::vector<std::string> pieces;
  };
  // In the second case the last designator "d" wins, and a result begun again with no pieces ends
  // empty. In the third, the pieces a, 0 byte, b store "a", 0, "b", 0, which reads back as "a".
  const struct {
    const char* name;
    std::vector<Piece> fields;
    const char* expected;
  } cases[] = {
      {"in order, in pieces",
       {{TallicorResponse::kDesignator, {"CIS-", "1"}},
        {TallicorResponse::kResult, {"Pass"}},
        {TallicorResponse::kResultType, {"bool", "", "ean"}},
        {TallicorResponse::kEvaluationTime, {"12"}},
        {TallicorResponse::kDescription, {"caf", "\xC3\xA9"}},
        {TallicorResponse::kComment, {"ok"}}},
       "CIS-1|Pass|boolean|12|caf\xC3\xA9|ok"},
      {"out of order, repeated, missing",
       {{TallicorResponse::kComment, {"c"}},
        {TallicorResponse::kDesignator, {"x"}},
        {TallicorResponse::kDesignator, {"d"}},
        {TallicorResponse::kResult, {"first"}},
        {TallicorResponse::kResult, {}}},
       "d|||||c"},
      {"a zero byte ends a text",
       {{TallicorResponse::kDesignator, {"a", std::string(1, '\0'), "b"}}},
       "a|||||"},
      {"nothing", {}, "|||||"},
  };
  TallicorResponse response(Progress);
  TallicorResponse::ItemBuilder builder(response);
  // One builder serves every case: Finish clears its starts, so no field of one case leaks into
  // the next.
  for (const auto& c : cases) {
    for (const Piece& field : c.fields) {
      builder.Begin(field.field);
      for (const std::string& piece : field.pieces) builder.Append(piece);
      builder.End();
    }
    // A case with no fields still makes an item, with all six texts empty.
    builder.Finish();
  }
  ASSERT_EQ(response.GetComplianceCount(), std::size(cases));
  for (unsigned int i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(Joined(response[i]), cases[i].expected);
  }
}

}  // namespace
