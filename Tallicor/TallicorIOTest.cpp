/*
 * Drives TallicorIO against a sandboxed exchange. A recorder keeps each slice asked for and runs
 * hooks at each one. An agent double, or hooks keyed by sleep index, release the request and write
 * responses at chosen slices. The checks cover the status, the slices slept, and whether the
 * response was read or left fresh for the request's type.
 */
#include "TallicorIO.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "AgentDouble.h"
#include "FailureLog.h"
#include "TallicorRequestIO.h"
#include "TallicorResponseIO.h"
#include "testing/AgentSandbox.h"
#include "testing/FileContents.h"
#include "testing/SleepRecorder.h"

namespace fs = std::filesystem;

namespace {

using Sleeps = std::vector<unsigned int>;

// The four slices of the full ten-second budget, expected whenever the request is never taken or
// no readable response comes.
const Sleeps kWholeBudget = {1000, 2000, 4000, 3000};

class TallicorIOTest : public ::testing::Test {
 protected:
  AgentSandbox sandbox_{AgentSandbox::Start::kExchange};

  // A response that must be replaced by the exchange.
  static TallicorResponse Stale() {
    // Filled with a state, a percent and one item, so ExpectFresh can tell that TallicorIO
    // replaced it even on failure.
    TallicorResponse stale = ProgressResponse(3, -1, 99);
    stale.Add("stale", "", "", "", "", "");
    return stale;
  }

  // Fresh means the values of a response built from the type alone: no items, state error, and
  // zero error and percent.
  static void ExpectFresh(const TallicorResponse& response, TallicorType type) {
    EXPECT_EQ(response.type, type);
    EXPECT_EQ(response.GetComplianceCount(), 0u);
    EXPECT_EQ(response.progressState, COMPLIANCE_PROGRESS_ERROR);
    EXPECT_EQ(response.progressError, 0);
    EXPECT_EQ(response.progressPercent, 0);
  }

  SleepRecorder sleeps_;
};

TEST_F(TallicorIOTest, RequestTakenWithinTheFirstSlice) {
  TallicorResponse answer = ProgressResponse(3, 0, 40);
  answer.Add("d", "r", "t", "e", "desc", "c");
  // Taken during the first slice, the request is gone at the first look, so only 1,000 ms is slept
  // before the read succeeds.
  AgentDouble agent(sleeps_, [&](const TallicorRequest&) { return answer; });
  TallicorResponse response = Stale();
  EXPECT_EQ(TallicorIO(CreateComplianceRequestProgress(), response), 0);
  EXPECT_EQ(sleeps_.Sleeps(), Sleeps{1000});
  ASSERT_EQ(agent.Taken().size(), 1u);
  EXPECT_EQ(agent.Taken()[0].type, Progress);
  EXPECT_EQ(response.type, Progress);
  EXPECT_EQ(response.progressState, COMPLIANCE_PROGRESS_WORKING);
  EXPECT_EQ(response.progressPercent, 40);
  ASSERT_EQ(response.GetComplianceCount(), 1u);
  EXPECT_EQ(response[0].description, "desc");
}

TEST_F(TallicorIOTest, RequestTakenAfterTheSecondSlice) {
  AgentDouble agent(sleeps_,
                    [&](const TallicorRequest& request) -> std::optional<TallicorResponse> {
                      // The double declines while fewer than two sleeps are recorded; the expected
                      // slices show the request found gone only at the second look.
                      if (sleeps_.Sleeps().size() < 2) return std::nullopt;
                      return TallicorResponse(request.type);
                    });
  TallicorResponse response = Stale();
  EXPECT_EQ(TallicorIO(CreateComplianceRequestOpen("u", "d", 1), response), 0);
  EXPECT_EQ(sleeps_.Sleeps(), (Sleeps{1000, 2000}));
  EXPECT_EQ(response.type, Open);
}

TEST_F(TallicorIOTest, RequestNeverTaken) {
  TallicorResponse response = Stale();
  EXPECT_EQ(TallicorIO(CreateComplianceRequestClose(), response), -3);
  EXPECT_EQ(sleeps_.Sleeps(), kWholeBudget);
  ExpectFresh(response, Close);
  EXPECT_TRUE(TallicorRequestExists());  // left for the agent
}

TEST_F(TallicorIOTest, ResponseThatComesDuringTheThirdSlice) {
  // Taken at once, answered five seconds later: the reads after one and
  // three seconds find nothing, the one after seven seconds succeeds.
  sleeps_.OnSleep([](size_t index, unsigned int) {
    // Index counts sleeps from zero, so index 2 is the 4,000 ms slice.
    if (index == 0) TallicorRequestIORelease();
    if (index == 2) TallicorResponseIOWrite(ProgressResponse(1));
  });
  TallicorResponse response = Stale();
  EXPECT_EQ(TallicorIO(CreateComplianceRequestProgress(), response), 0);
  EXPECT_EQ(sleeps_.Sleeps(), (Sleeps{1000, 2000, 4000}));
  EXPECT_EQ(response.progressState, COMPLIANCE_PROGRESS_FINISHED);
}

TEST_F(TallicorIOTest, RequestTakenButNoReadableResponse) {
  // Each entry is written as the response file after the first slice: none at all, a request
  // document in the response's place, a response with no ResponseType, and a document never
  // closed.
  const char* const unreadable[] = {
      nullptr,  // no response at all
      "<?xml version=\"1.0\"?>\r\n<KVETallicorRequest Version=\"1.0\">\r\n"
      "\t<ResponseType>Open</ResponseType>\r\n</KVETallicorRequest>",
      "<KVETallicorResponse><ResponseItem/></KVETallicorResponse>",
      "<KVETallicorResponse><ResponseType>Open</ResponseType>",
  };
  for (const char* bytes : unreadable) {
    SCOPED_TRACE(bytes != nullptr ? bytes : "(none)");
    // Each pass starts from a reset exchange and an empty recorder, so files and slices from the
    // previous pass cannot carry over.
    sandbox_.ResetExchange();
    sleeps_.Clear();
    sleeps_.OnSleep([&](size_t index, unsigned int) {
      if (index != 0) return;
      if (bytes != nullptr) WriteBytes(kResponseFile, bytes);
      TallicorRequestIORelease();
    });
    TallicorResponse response = Stale();
    // Every read after a slice fails, so all four slices pass, readAttempted is set, and the
    // result is -7.
    EXPECT_EQ(TallicorIO(CreateComplianceRequestOpen("u", "d", 0), response), -7);
    EXPECT_EQ(sleeps_.Sleeps(), kWholeBudget);
    ExpectFresh(response, Open);
  }
}

// At namespace scope so the sink lambda below needs no capture.
std::vector<std::string> loggedFailures;

TEST_F(TallicorIOTest, RequestThatCannotBeWritten) {
  // A file where the request directory belongs: nothing can be made in it.
  fs::remove_all(kRequestDirectory);
  WriteBytes(kRequestDirectory, "");
  loggedFailures.clear();
  // The old sink is kept and put back before any ASSERT can end the test early, so later tests do
  // not log into this vector.
  const FailureLogSink before =
      ReplaceFailureLogSink([](const std::string& line) { loggedFailures.push_back(line); });
  TallicorResponse response = Stale();
  EXPECT_EQ(TallicorIO(CreateComplianceRequestProgress(), response), -17);
  ReplaceFailureLogSink(before);
  // The write fails before the wait loop, so nothing is slept; PrepareResponse has already
  // replaced the stale response with the fresh Progress one.
  EXPECT_TRUE(sleeps_.Sleeps().empty());
  ExpectFresh(response, Progress);
  // The status says a write failed; the log says which and why, in the
  // failure's own words.
  ASSERT_EQ(loggedFailures.size(), 1u);
  EXPECT_EQ(loggedFailures[0].rfind("writing the request failed: ", 0), 0u) << loggedFailures[0];
  EXPECT_GT(loggedFailures[0].size(), std::string("writing the request failed: ").size());
  EXPECT_FALSE(fs::exists(kRequestFile));
  // The plain file is swapped back for a directory, so later tests find the request directory in
  // place.
  fs::remove(kRequestDirectory);
  fs::create_directories(kRequestDirectory);
}

}  // namespace
