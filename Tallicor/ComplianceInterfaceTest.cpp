/*
 * Drives the compliance call interface against an installed, running agent: a process of the
 * agent's name plus an agent double that takes requests through a recorded sleep seam instead of
 * real waits. Each test leaves the module state to TearDown, which closes whatever is open and
 * checks that both flags are false and the lock can be taken again. The recorded sleeps show
 * whether an exchange was started at all. The agent double's list of taken requests shows which
 * requests reached it and in what order.
 */
#include "ComplianceInterface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "AgentDouble.h"
#include "TallicorLock.h"
#include "TallicorRequestIO.h"
#include "tallicor/compliance.h"
#include "testing/AgentSandbox.h"
#include "testing/FileContents.h"
#include "testing/NamedProcess.h"
#include "testing/SleepRecorder.h"

namespace fs = std::filesystem;

namespace {

using Sleeps = std::vector<unsigned int>;

// Whether the request lock is free for a fresh taker in this process.
bool LockIsFree() {
  // Taking and at once releasing the lock shows it is free; while this process already holds it,
  // Lock is refused, which the test for another holder relies on.
  if (!TallicorLock::The().Lock()) return false;
  TallicorLock::The().Unlock();
  return true;
}

TallicorResponse FinishedWithItems() {
  TallicorResponse response = ProgressResponse(1);
  response.Add("d0", "r0", "t0", "e0", "desc0", "c0");
  response.Add("d1", "r1", "t1", "e1", "desc1", "c1");
  return response;
}

// An installed, running agent (a process of its name) that answers through
// the sleep seam.
class ComplianceInterfaceTest : public ::testing::Test {
 protected:
  // Recreated for each test so that the running check in CheckAgent passes unless a test drops it.
  void SetUp() override { running_ = std::make_unique<NamedProcess>(kAgentProcessName); }
  void TearDown() override {
    // Closing when nothing is open only returns a status, so this is harmless after a test that
    // closed already.
    COMPLIANCE_Close();
    EXPECT_FALSE(iOwnLock);
    EXPECT_FALSE(iHaveResponse);
    EXPECT_TRUE(LockIsFree());
  }

  // Progress requests get answer; the others a finished response of their type.
  void AnswerProgressWith(const TallicorResponse& answer) {
    // The answer is captured by value, because the caller's response may be a temporary that is
    // gone before the agent double asks.
    agent_.SetAnswer([answer](const TallicorRequest& request) -> std::optional<TallicorResponse> {
      if (request.type == Progress) return answer;
      return TallicorResponse(request.type);
    });
  }

  AgentSandbox sandbox_{AgentSandbox::Start::kExchange};
  std::unique_ptr<NamedProcess> running_;
  SleepRecorder sleeps_;
  AgentDouble agent_{sleeps_};
};

TEST_F(ComplianceInterfaceTest, OneRequestFromOpenToClose) {
  AnswerProgressWith(FinishedWithItems());
  ASSERT_EQ(COMPLIANCE_Open("http://site", "Doc.xml", 5), 0);
  EXPECT_TRUE(iOwnLock);
  EXPECT_FALSE(LockIsFree());
  // No progress has been asked yet, so nothing is held and ResultCount takes its no-results path.
  EXPECT_EQ(COMPLIANCE_ResultCount(), -8);

  EXPECT_EQ(COMPLIANCE_Progress(nullptr, nullptr), 1);
  EXPECT_TRUE(iHaveResponse);
  EXPECT_EQ(COMPLIANCE_ResultCount(), 2);
  const char* texts[6] = {};
  ASSERT_EQ(
      COMPLIANCE_IndexedValue(1, &texts[0], &texts[1], &texts[2], &texts[3], &texts[4], &texts[5]),
      0);
  const std::vector<std::string> item1(texts, texts + 6);
  EXPECT_EQ(item1, (std::vector<std::string>{"d1", "r1", "t1", "e1", "desc1", "c1"}));

  // Held results: no further exchange, the same texts at the same places.
  sleeps_.Clear();
  // The texts point into the held response, so a second lookup must give the very same address.
  const char* const designator = texts[0];
  EXPECT_EQ(COMPLIANCE_Progress(nullptr, nullptr), 1);
  // No sleeps and no request file prove that the held results were answered without an exchange.
  EXPECT_TRUE(sleeps_.Sleeps().empty());
  EXPECT_FALSE(fs::exists(kRequestFile));
  ASSERT_EQ(
      COMPLIANCE_IndexedValue(1, &texts[0], &texts[1], &texts[2], &texts[3], &texts[4], &texts[5]),
      0);
  EXPECT_EQ(texts[0], designator);

  // Out of range: refused, nothing written.
  const char* untouched = "untouched";
  const char* outs[6] = {untouched, untouched, untouched, untouched, untouched, untouched};
  EXPECT_EQ(COMPLIANCE_IndexedValue(2, &outs[0], &outs[1], &outs[2], &outs[3], &outs[4], &outs[5]),
            -20);
  for (const char* out : outs) EXPECT_EQ(out, untouched);

  EXPECT_EQ(COMPLIANCE_Close(), 0);
  EXPECT_EQ(COMPLIANCE_ResultCount(), -8);
  // Three requests: one open, one progress (the second progress call was answered from held
  // results) and one close.
  ASSERT_EQ(agent_.Taken().size(), 3u);
  EXPECT_EQ(agent_.Taken()[0].type, Open);
  EXPECT_EQ(agent_.Taken()[0].url, "http://site");
  EXPECT_EQ(agent_.Taken()[0].document, "Doc.xml");
  EXPECT_EQ(agent_.Taken()[0].flags, 5u);
  EXPECT_EQ(agent_.Taken()[1].type, Progress);
  EXPECT_EQ(agent_.Taken()[2].type, Close);
}

TEST_F(ComplianceInterfaceTest, ProgressStates) {
  ASSERT_EQ(COMPLIANCE_Open(nullptr, nullptr, 0), 0);
  const struct {
    TallicorResponse answer;
    int status;
    int percent;
    int error;
  } cases[] = {
      {ProgressResponse(3, -1, 40), 3, 40, 0},
      {ProgressResponse(2, -22, 40), 2, 0, -22},
      {ProgressResponse(0), -7, 0, 0},
      {ProgressResponse(7), -7, 0, 0},
  };
  // Only the progress state decides the outcome: percent is written only in the working case and
  // error only in the error case, and the two states outside the known three take the default
  // path.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer.progressState);
    AnswerProgressWith(c.answer);
    int percent = 0;
    int error = 0;
    EXPECT_EQ(COMPLIANCE_Progress(&percent, &error), c.status);
    EXPECT_EQ(percent, c.percent);
    EXPECT_EQ(error, c.error);
    // None of these states is finished, so no results become held.
    EXPECT_FALSE(iHaveResponse);
    EXPECT_EQ(COMPLIANCE_ResultCount(), -8);
  }
  EXPECT_EQ(COMPLIANCE_Close(), 0);
}

TEST_F(ComplianceInterfaceTest, NothingOpen) {
  int percent = 7;
  int error = 7;
  EXPECT_EQ(COMPLIANCE_Progress(&percent, &error), -6);
  EXPECT_EQ(COMPLIANCE_Close(), -6);
  EXPECT_EQ(COMPLIANCE_ResultCount(), -8);
  EXPECT_EQ(COMPLIANCE_IndexedValue(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), -8);
  // 14 is the sum of the two starting values, so neither output was written.
  EXPECT_EQ(percent + error, 14);
  EXPECT_TRUE(sleeps_.Sleeps().empty());
}

TEST_F(ComplianceInterfaceTest, SecondOpenLeavesTheFirstOpen) {
  ASSERT_EQ(COMPLIANCE_Open("u", "d", 0), 0);
  EXPECT_EQ(COMPLIANCE_Open("u", "d", 0), -15);
  EXPECT_TRUE(iOwnLock);
  EXPECT_FALSE(LockIsFree());
  EXPECT_EQ(agent_.Taken().size(), 1u);
}

TEST_F(ComplianceInterfaceTest, FailedOpensReleaseTheLock) {
  const struct {
    const char* name;
    std::function<void()> arrange;
    int status;
  } cases[] = {
      {"not installed", [] { fs::remove_all(kAgentBundlePath); }, -1},
      {"too old", [this] { sandbox_.InstallVersion("8.2.376.9999"); }, -9},
      // Not a property-list dictionary: a failure inside the check itself.
      {"unreadable version file", [] { WriteBytes(kAgentVersionFilePath, "<plist><array/>"); }, -9},
      {"request waiting", [] { WriteBytes(kRequestFile, "left over"); }, -5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh exchange and a fresh running process, so the previous case's
    // damage does not carry over.
    sandbox_.ResetExchange();
    running_ = std::make_unique<NamedProcess>(kAgentProcessName);
    c.arrange();
    sleeps_.Clear();
    EXPECT_EQ(COMPLIANCE_Open("u", "d", 0), c.status);
    EXPECT_FALSE(iOwnLock);
    EXPECT_TRUE(LockIsFree());
    EXPECT_TRUE(sleeps_.Sleeps().empty());  // no exchange was started
    // Only reached if a case wrongly left the request open; it keeps the next case from meeting
    // the ALREADY_OPEN path.
    if (iOwnLock) COMPLIANCE_Close();
  }
  EXPECT_TRUE(agent_.Taken().empty());
}

TEST_F(ComplianceInterfaceTest, OpenWithoutARunningAgent) {
  running_.reset();
  SKIP_IF_AN_AGENT_RUNS();
  EXPECT_EQ(COMPLIANCE_Open("u", "d", 0), -2);
  EXPECT_FALSE(iOwnLock);
  EXPECT_TRUE(LockIsFree());
}

TEST_F(ComplianceInterfaceTest, OpenWhileAnotherHolderHasTheLock) {
  ASSERT_TRUE(TallicorLock::The().Lock());
  // The lock is held by another holder, so COMPLIANCE_Open returns from its lock-not-taken path
  // before claiming ownership.
  EXPECT_EQ(COMPLIANCE_Open("u", "d", 0), -6);
  EXPECT_FALSE(iOwnLock);
  TallicorLock::The().Unlock();
}

TEST_F(ComplianceInterfaceTest, OpenThatTheAgentNeverTakes) {
  agent_.SetAnswer([](const TallicorRequest&) { return std::nullopt; });
  EXPECT_EQ(COMPLIANCE_Open("u", "d", 0), -3);
  // These are the waits TallicorIO records before giving up on a request that is never taken.
  EXPECT_EQ(sleeps_.Sleeps(), (Sleeps{1000, 2000, 4000, 3000}));
  EXPECT_FALSE(iOwnLock);
  EXPECT_TRUE(LockIsFree());
}

TEST_F(ComplianceInterfaceTest, CloseThatTheAgentNeverTakes) {
  ASSERT_EQ(COMPLIANCE_Open("u", "d", 0), 0);
  agent_.SetAnswer([](const TallicorRequest&) { return std::nullopt; });
  sleeps_.Clear();
  EXPECT_EQ(COMPLIANCE_Close(), -3);
  EXPECT_EQ(sleeps_.Sleeps(), (Sleeps{1000, 2000, 4000, 3000}));
  EXPECT_FALSE(iOwnLock);
  EXPECT_TRUE(LockIsFree());
  // The unanswered close request keeps the next open out.
  EXPECT_EQ(COMPLIANCE_Open("u", "d", 0), -5);
}

}  // namespace
