/*
 * Checks the record rules the rest of the code relies on. Requests copy their texts and turn nulls
 * into empty strings. A fresh response reads as an error with value 0. Reset turns any response
 * into a fresh Progress response, and items keep their six texts in field order.
 */
#include "TallicorRecords.h"

#include <gtest/gtest.h>

namespace {

TEST(TallicorRecordsTest, RequestsCopyTextsAndNullsBecomeEmpty) {
  const TallicorRequest open = CreateComplianceRequestOpen(nullptr, nullptr, 15);
  EXPECT_EQ(open.type, Open);
  EXPECT_EQ(open.url, "");
  EXPECT_EQ(open.document, "");
  EXPECT_EQ(open.flags, 15u);

  // Changing the caller's buffer after the call must leave the request alone, which shows the url
  // was copied rather than pointed at.
  char url[] = "http://site";
  const TallicorRequest copy = CreateComplianceRequestOpen(url, "Doc.xml", 3);
  url[0] = 'X';
  EXPECT_EQ(copy.url, "http://site");

  // Close and Progress requests carry none of the Open fields.
  for (const TallicorRequest& r : {CreateComplianceRequestClose(), CreateComplianceRequestProgress()}) {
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
  // State 2 is the error state, so a response that no document has filled in is never taken for
  // finished.
  EXPECT_EQ(fresh.progressState, 2);
  EXPECT_EQ(fresh.progressError, 0);
  EXPECT_EQ(fresh.progressPercent, 0);
}

TEST(TallicorRecordsTest, ResetTurnsAnyResponseIntoAFreshProgressResponse) {
  TallicorResponse response(Open);
  response.Add("d", "r", "t", "1", "desc", "c");
  // Nonzero values in every progress field, so Reset can be seen to clear each one.
  response.progressState = 1;
  response.progressError = -22;
  response.progressPercent = 50;
  response.Reset();
  EXPECT_EQ(response.type, Progress);
  EXPECT_EQ(response.GetComplianceCount(), 0u);
  EXPECT_EQ(response.progressState, 2);
  EXPECT_EQ(response.progressError, 0);
  EXPECT_EQ(response.progressPercent, 0);
}

TEST(TallicorRecordsTest, ItemsKeepFieldOrderAndNullsBecomeEmpty) {
  TallicorResponse response(Progress);
  response.Add(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  response.Add(TallicorResponseItem("d", "r", "t", "e", "s", "c"));
  ASSERT_EQ(response.GetComplianceCount(), 2u);
  EXPECT_EQ(response[0].designator, "");
  EXPECT_EQ(response[0].comment, "");
  const TallicorResponseItem& item = response[1];
  // With six distinct letters, the joined text is "drtesc" only when each text landed in its own
  // field in constructor order.
  EXPECT_EQ(item.designator + item.result + item.resultType + item.evaluationTime +
                item.description + item.comment,
            "drtesc");
}

}  // namespace
