// The tool and the C library run whole, against the scripted agent (a
// process named KVEAgent) in this build's sandbox, in real time. Each run is
// checked byte for byte on standard output, for silence on standard error,
// and for its exit status.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include "EndToEnd.h"
#include "testing/AgentSandbox.h"
#include "testing/FileContents.h"
#include "testing/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

class EndToEndTest : public ::testing::Test {
 protected:
  // An installed agent of the minimum version (not running), and empty agent
  // directories.
  AgentSandbox sandbox_{AgentSandbox::Start::kExchange};

  // Every document the tool wrote went where it belongs: nothing is left in
  // the request directory but the lock file (and a request never taken).
  static void ExpectRequestDirectoryHolds(const std::set<std::string>& names) {
    EXPECT_EQ(Names(kRequestDirectory), names);
  }
};

TEST_F(EndToEndTest, ResultsAfterProgressReports) {
  const Agent agent("results");
  const ProgramOutput run = RunTallicor(kOpenArguments);
  EXPECT_RUN(run,
             "COMPLIANCE_Progress 10% completed.\n"
             "COMPLIANCE_Progress 60% completed.\n"
             "COMPLIANCE_ResultCount is 2.\n"
             "    Designator: CIS-1.1\n"
             "        Result: Pass\n"
             "   Result Type: boolean\n"
             "Eval Time (\xB5s): 1520\n"
             "          Desc: Firewall is on & <enabled>\n"
             "       Comment: caf\xC3\xA9\n"
             "\n"
             "    Designator: CIS-2.4\n"
             "        Result: Fail\n"
             "   Result Type: integer\n"
             "Eval Time (\xB5s): \xB5 7\n"
             "          Desc: Screen lock > 5 min\n"
             "       Comment: \n"
             "\n",
             0);
  ExpectRequestDirectoryHolds({"lockfile"});
}

TEST_F(EndToEndTest, FinishedResultsWithoutItemsOrWithEmptyTexts) {
  {
    const Agent agent("zero-items");
    EXPECT_RUN(RunTallicor({"-d"}), "COMPLIANCE_ResultCount is 0.\n", 0);
  }
  {
    const Agent agent("empty-item");
    EXPECT_RUN(RunTallicor({"-d"}),
               "COMPLIANCE_ResultCount is 1.\n"
               "    Designator: \n"
               "        Result: \n"
               "   Result Type: \n"
               "Eval Time (\xB5s): \n"
               "          Desc: \n"
               "       Comment: \n"
               "\n",
               0);
  }
}

TEST_F(EndToEndTest, AgentErrors) {
  {
    const Agent agent("error-22");
    EXPECT_RUN(RunTallicor(kOpenArguments), "Client reports not available right now.\n", 1);
  }
  {
    const Agent agent("error-other");
    EXPECT_RUN(RunTallicor(kOpenArguments), "COMPLIANCE_Progress returned error -37.\n", 1);
  }
  ExpectRequestDirectoryHolds({"lockfile"});
}

TEST_F(EndToEndTest, CommandLineValuesReachTheAgent) {
  const Agent agent("echo");
  const auto echo = [](const std::string& url, const std::string& doc, const std::string& flags) {
    return "COMPLIANCE_ResultCount is 1.\n    Designator: " + url + "\n        Result: " + doc +
           "\n   Result Type: " + flags +
           "\nEval Time (\xB5s): 0\n          Desc: echo\n       Comment: \n\n";
  };
  EXPECT_RUN(RunTallicor({"-d"}), echo("", "", "0"), 0);
  EXPECT_RUN(RunTallicor({"-c", "http://a/b?c&d", "D\xC3\xA9.xml", "15"}),
             echo("http://a/b?c&d", "D\xC3\xA9.xml", "15"), 0);
  EXPECT_RUN(RunTallicor({"-c", "u", "d", "x1"}), echo("u", "d", "0"), 0);
  EXPECT_RUN(RunTallicor({"-c", "u", "d"}), echo("u", "d", "0"), 0);
}

TEST_F(EndToEndTest, AgentNeverTakesTheRequest) {
  const Agent agent("never-take");
  EXPECT_RUN(RunTallicor(kOpenArguments), OpenError(-3), 1);
  // The request stays for the agent, and keeps the next one out.
  ExpectRequestDirectoryHolds({"lockfile", "request.xml"});
  EXPECT_RUN(RunTallicor(kOpenArguments), OpenError(-5), 1);
}

TEST_F(EndToEndTest, AgentTakesTheRequestAndNeverAnswers) {
  const Agent agent("no-answer");
  EXPECT_RUN(RunTallicor(kOpenArguments), OpenError(-7), 1);
  ExpectRequestDirectoryHolds({"lockfile"});
}

// A progress answer the call interface cannot use ends the request with a
// line that names the status, never in silence, though on standard error:
// standard output has no line for it. The request is closed.
TEST_F(EndToEndTest, AFailedProgressIsToldNotSilent) {
  const Agent agent("unknown-state");
  EXPECT_RUN_TOLD(RunTallicor(kOpenArguments), "", "COMPLIANCE_Progress returned error: -7.\n", 1);
  ExpectRequestDirectoryHolds({"lockfile"});
}

TEST_F(EndToEndTest, ResponseUnderTheRequestRootIsRefused) {
  const Agent agent("request-root");
  EXPECT_RUN(RunTallicor(kOpenArguments), OpenError(-7), 1);
}

TEST_F(EndToEndTest, ResponseThatComesFiveSecondsLate) {
  const Agent agent("late-answer");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_RUN(RunTallicor({"-d"}), "COMPLIANCE_ResultCount is 0.\n", 0);
  // Read after the third slice (7 s), then one second each for progress and close.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(9));
}

TEST_F(EndToEndTest, LeftoverRequestDocument) {
  const Agent agent("never-take");
  const std::string leftover = "<?xml version=\"1.0\"?>\r\n<KVETallicorRequest/>";
  WriteBytes(kRequestFile, leftover);
  EXPECT_RUN(RunTallicor(kOpenArguments), OpenError(-5), 1);
  EXPECT_EQ(Content(kRequestFile), leftover);
}

TEST_F(EndToEndTest, TwoToolsOpeningAtTheSameMoment) {
  const Agent agent("echo");
  RunningProgram first({TALLICOR_PATH, "-c", "u1", "d1"});
  RunningProgram second({TALLICOR_PATH, "-c", "u2", "d2"});
  const pid_t firstPid = first.Pid();
  const pid_t secondPid = second.Pid();
  const ProgramOutput one = first.Wait();
  const ProgramOutput two = second.Wait();
  const ProgramOutput& refused = one.exitStatus == 1 ? one : two;
  const ProgramOutput& served = one.exitStatus == 1 ? two : one;
  const pid_t servedPid = one.exitStatus == 1 ? secondPid : firstPid;
  // Whether the other still holds the lock when it is looked at is a race.
  EXPECT_EQ(refused.out, OpenError(-6));
  EXPECT_THAT(refused.err,
              ::testing::AnyOf(LockNotTaken("another process holds it (process " +
                                            std::to_string(servedPid) + ")"),
                               LockNotTaken("another process held it a moment ago and has let "
                                            "it go since; try again")));
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_EQ(served.exitStatus, 0);
  EXPECT_EQ(served.err, "");
  EXPECT_NE(served.out.find("COMPLIANCE_ResultCount is 1."), std::string::npos);
}

TEST_F(EndToEndTest, LockOfAKilledToolIsTakenAtOnce) {
  {
    const Agent agent("never-take");
    RunningProgram holder({TALLICOR_PATH, "-d"});
    // The request is written only once the lock is held.
    ASSERT_TRUE(Eventually([] { return fs::exists(kRequestFile); }));
    holder.Kill();
    holder.Wait();
  }
  fs::remove(kRequestFile);
  const Agent agent("zero-items");
  EXPECT_RUN(RunTallicor({"-d"}), "COMPLIANCE_ResultCount is 0.\n", 0);
}

TEST_F(EndToEndTest, AgentNotRunning) {
  SKIP_IF_AN_AGENT_RUNS();
  EXPECT_RUN(RunTallicor(kOpenArguments), OpenError(-2), 1);
  ExpectRequestDirectoryHolds({"lockfile"});
}

TEST_F(EndToEndTest, AgentMissingOrTooOld) {
  sandbox_.InstallVersion("8.2.376.0");
  EXPECT_RUN(RunTallicor(kOpenArguments), OpenError(-9), 1);
  fs::remove_all(kAgentBundlePath);
  EXPECT_RUN(RunTallicor(kOpenArguments), OpenError(-1), 1);
  ExpectRequestDirectoryHolds({"lockfile"});
}

TEST_F(EndToEndTest, CProgramRunsOneRequestThroughTheLibrary) {
  const Agent agent("results");
  const ProgramOutput run = RunProgram({CLIENT_PATH, "http://site", "Doc.xml", "15"});
  EXPECT_RUN(run,
             "before open: -6 -8 -6\n"
             "open: 0\n"
             "open again: -15\n"
             "progress: 10%\n"
             "progress: 60%\n"
             "progress: state 1, error 0\n"
             "count: 2\n"
             "item 0: 0 [CIS-1.1|Pass|boolean|1520|Firewall is on & <enabled>|caf\xC3\xA9]\n"
             "item 1: 0 [CIS-2.4|Fail|integer|\xB5 7|Screen lock > 5 min|]\n"
             "item 2: -20 [-|-|-|-|-|-]\n"
             "progress again: 1\n"
             "close: 0\n"
             "after close: -8 -6\n",
             0);
}

}  // namespace
