// The agent's own life, with requests written straight into its request
// directory: how it copes with what it cannot read, with its directories
// removed under it, with being stopped mid-evaluation and with being started
// twice or through Pandrel's control script.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "AgentConfig.h"
#include "ComplianceService.h"
#include "Platform/SystemPaths.h"
#include "RequestServer.h"
#include "TallicorDocuments.h"
#include "TallicorRequestIO.h"
#include "TallicorResponseIO.h"
#include "testing/AgentSandbox.h"
#include "testing/DatagramListener.h"
#include "testing/FileContents.h"
#include "testing/ScopedEnvironmentVariable.h"
#include "testing/ScopedFileSizeLimit.h"
#include "testing/TemporaryDirectory.h"

namespace fs = std::filesystem;

namespace {

using ::testing::HasSubstr;

// The agent notices a request within milliseconds; this bound is far below
// the tool's first second of waiting.
constexpr auto kPromptly = std::chrono::milliseconds(500);

// Moves bytes into place as the request, the way the tool does.
void PlaceRequest(const std::string& bytes) {
  std::ofstream(kRequestTemporaryFile, std::ios::binary | std::ios::trunc) << bytes;
  fs::rename(kRequestTemporaryFile, kRequestFile);
}

bool Taken() {
  return Eventually([] { return !fs::exists(kRequestFile); }, kPromptly);
}

// Writes the request, waits for the agent to take it and reads its answer.
TallicorResponse Exchange(const TallicorRequest& request) {
  TallicorRequestIOWrite(request);
  EXPECT_TRUE(Taken());
  return TallicorResponseIORead();
}

// The bytes the tool would write for the request; only while no agent runs,
// or the agent may take the request before it is read back.
std::string RequestText(const TallicorRequest& request) {
  fs::create_directories(kAgentRequestDirectoryPath);
  TallicorRequestIOWrite(request);
  std::ostringstream text;
  text << std::ifstream(kRequestFile, std::ios::binary).rdbuf();
  fs::remove(kRequestFile);
  return text.str();
}

void ExpectProgressError(const TallicorResponse& response, int32_t error) {
  EXPECT_EQ(response.type, Progress);
  EXPECT_EQ(response.progressState, COMPLIANCE_PROGRESS_ERROR);
  EXPECT_EQ(response.progressError, error);
}

class AgentLifeTest : public ::testing::Test {
 protected:
  AgentLifeTest() {
    installation_.WriteDocument(
        "ComplianceDoc.xml",
        "<ComplianceDocument>"
        "<Item Designator=\"L-1\"><Description>root</Description><FileExists Path=\"/\"/></Item>"
        "<Item Designator=\"L-2\"><Description>root</Description><FileExists Path=\"/\"/></Item>"
        "</ComplianceDocument>");
  }

  AgentSandbox installation_{INSTALL_AGENT_PATH};
};

TEST_F(AgentLifeTest, EveryCutShortRequestIsRemovedAndAnsweredAsUnreadable) {
  // Written out before the agent starts: a running agent would take it.
  const std::string whole =
      RequestText(CreateComplianceRequestOpen(kSiteURL, "ComplianceDoc.xml", 0));
  RunningAgent agent;
  ASSERT_TRUE(agent.Ready());
  std::vector<std::string> requests;
  for (size_t length = 0; length < whole.size(); ++length)
    requests.push_back(whole.substr(0, length));
  requests.push_back(
      "<KVETallicorResponse><ResponseType>Progress</ResponseType></KVETallicorResponse>");
  requests.push_back(std::string("\0\xFF<<<&&&", 8));
  for (const std::string& request : requests) {
    SCOPED_TRACE(::testing::PrintToString(request));
    PlaceRequest(request);
    ASSERT_TRUE(Taken());
    ExpectProgressError(TallicorResponseIORead(), kUnreadableRequest);
  }
  ExpectProgressError(Exchange(CreateComplianceRequestProgress()), kNotAvailableRightNow);
  EXPECT_EQ(Exchange(CreateComplianceRequestOpen(kSiteURL, "ComplianceDoc.xml", 0)).type, Open);
  EXPECT_EQ(agent.Stop().exitStatus, 0);
}

// Refused before it is read, like any other request the agent cannot read.
TEST_F(AgentLifeTest, ARequestBeyondTheBoundIsAnsweredAsUnreadable) {
  RunningAgent agent;
  ASSERT_TRUE(agent.Ready());
  const fs::path temporary = fs::path(kAgentRequestDirectoryPath) / "requestTemp.xml";
  std::ofstream(temporary, std::ios::binary) << "<?xml version=\"1.0\"?>\r\n<KVETallicorRequest>";
  fs::resize_file(temporary, kLargestExchangeDocument + 1);  // sparse: costs no disk
  fs::rename(temporary, kRequestFile);
  ASSERT_TRUE(Taken());
  ExpectProgressError(TallicorResponseIORead(), kUnreadableRequest);
  EXPECT_EQ(Exchange(CreateComplianceRequestOpen(kSiteURL, "ComplianceDoc.xml", 0)).type, Open);
  EXPECT_EQ(agent.Stop().exitStatus, 0);
}

// Whatever is planted at the request's name that is no file is never read
// through: a link's target (here a valid request, which would start an
// evaluation) keeps its bytes and its access time, a pipe is not waited on.
// The name is removed (a folder only when empty) and answered as unreadable.
TEST_F(AgentLifeTest, WhatIsNoFileAtTheRequestIsRemovedNeverReadAndAnsweredAsUnreadable) {
  const TemporaryDirectory outside;
  const Canary canary(outside / "request.xml",
                      RequestText(CreateComplianceRequestOpen(kSiteURL, "ComplianceDoc.xml", 0)));
  RunningAgent agent;
  ASSERT_TRUE(agent.Ready());
  for (const Planted kind : {Planted::kLink, Planted::kPipe, Planted::kDevice,
                             Planted::kEmptyFolder, Planted::kFolder}) {
    SCOPED_TRACE(PlantedName(kind));
    fs::remove(kResponseFile);
    const std::string temporary = kRequestDirectory + "/planted";
    if (!Plant(kind, temporary, canary.Path())) continue;  // a device needs root
    fs::rename(temporary, kRequestFile);
    ASSERT_TRUE(Eventually([] { return fs::exists(kResponseFile); }, kPromptly));
    ExpectProgressError(TallicorResponseIORead(), kUnreadableRequest);
    if (kind == Planted::kFolder) {
      // Never emptied: only its name could go, and it cannot.
      EXPECT_TRUE(Present(kRequestFile + "/inside"));
      fs::remove(kRequestFile + "/inside");
    }
    // An emptied folder goes at the agent's next look, at the latest its slow one.
    EXPECT_TRUE(Eventually([] { return !Present(kRequestFile); }, std::chrono::seconds(3)));
    EXPECT_TRUE(canary.Untouched());
  }
  // No evaluation was started by the link's target.
  ExpectProgressError(Exchange(CreateComplianceRequestProgress()), kNotAvailableRightNow);
  EXPECT_EQ(Exchange(CreateComplianceRequestOpen(kSiteURL, "ComplianceDoc.xml", 0)).type, Open);
  EXPECT_EQ(agent.Stop().exitStatus, 0);
}

// Ready means that a request sent now is served: when the pid file names the
// agent, and when the service manager hears READY=1 over the socket it
// named, the documents are read and a request left waiting is answered.
TEST_F(AgentLifeTest, ReadyOnlyOnceARequestLeftWaitingIsAnswered) {
  PlaceRequest(RequestText(CreateComplianceRequestOpen(kSiteURL, "ComplianceDoc.xml", 0)));
  const TemporaryDirectory directory;
  const DatagramListener manager(directory / "notify");
  ASSERT_TRUE(manager.Bound());
  const ScopedEnvironmentVariable variable("NOTIFY_SOCKET", (directory / "notify").c_str());
  RunningProgram agent({kAgentBinaryPath});
  ASSERT_TRUE(Eventually([&] { return PidFileContent() == agent.Pid(); }));
  EXPECT_FALSE(Present(kRequestFile));
  EXPECT_EQ(TallicorResponseIORead().type, Open);
  EXPECT_EQ(manager.Next(), "READY=1");
  kill(agent.Pid(), SIGTERM);
  const ProgramOutput end = agent.Wait();
  EXPECT_EQ(end.exitStatus, 0);
  EXPECT_EQ(end.err, "");
}

// The moment the agent says it is ready, a request is served whole: the
// documents are there to evaluate.
TEST_F(AgentLifeTest, ARequestRightAfterEveryRestartIsServed) {
  int served = 0;
  for (int restart = 0; restart < 20; ++restart) {
    SCOPED_TRACE(restart);
    RunningAgent agent;
    ASSERT_TRUE(agent.Ready());
    const TallicorResponse opened =
        Exchange(CreateComplianceRequestOpen(kSiteURL, "ComplianceDoc.xml", 0));
    const TallicorResponse progress = Exchange(CreateComplianceRequestProgress());
    if (opened.type == Open && progress.progressState != COMPLIANCE_PROGRESS_ERROR) ++served;
    EXPECT_EQ(agent.Stop().exitStatus, 0);
  }
  EXPECT_EQ(served, 20);
}

// Where not even the short answer can be written, the request stays; the
// whole answer is built again only after the pause, and the failure is
// logged once however often the request is looked at.
TEST_F(AgentLifeTest, WithNoRoomAtAllTheWholeAnswerIsBuiltAgainOnlyAfterThePause) {
  const AgentConfig config = ReadAgentConfig(kAgentConfigFilePath);
  fs::create_directories(kAgentResponseDirectoryPath);
  ComplianceService service(config, kAgentDataDirectoryPath, [](const std::string&) {});
  std::vector<std::string> log;
  auto now = std::chrono::steady_clock::now();
  RequestServer server(
      service, [&log](const std::string& line) { log.push_back(line); }, [&now] { return now; });
  const std::string progress = RequestText(CreateComplianceRequestProgress());
  for (const bool pauseOver : {false, true}) {
    SCOPED_TRACE(pauseOver ? "after the pause" : "within the pause");
    log.clear();
    PlaceRequest(progress);
    {
      const ScopedFileSizeLimit full(0);
      for (int look = 0; look < 5; ++look) server.ServeWaitingRequest();
    }
    EXPECT_TRUE(Present(kRequestFile));
    EXPECT_EQ(log.size(), 1u);
    now += pauseOver ? RequestServer::kRebuildPause : RequestServer::kRebuildPause / 2;
    server.ServeWaitingRequest();
    EXPECT_FALSE(Present(kRequestFile));
    // The whole answer to this progress request is -22: no request is open.
    ExpectProgressError(TallicorResponseIORead(),
                        pauseOver ? kNotAvailableRightNow : kAnswerNotWritten);
  }
}

// Started through the control script by someone whose creation mask is 0,
// the agent makes nothing that others could write to.
TEST_F(AgentLifeTest, NothingItMakesIsOpenToOthersWhateverTheMaskOfWhoStartedIt) {
  for (const char* directory : {kAgentRequestDirectoryPath, kAgentResponseDirectoryPath}) {
    fs::remove_all(directory);
  }
  ChildConditions open;
  open.creationMask = 0;
  ASSERT_EQ(RunProgram({CONTROL_SCRIPT_PATH, "-start"}, open).exitStatus, 0);
  EXPECT_EQ(Exchange(CreateComplianceRequestOpen(kSiteURL, "ComplianceDoc.xml", 0)).type, Open);
  std::vector<std::pair<fs::path, fs::perms>> made;
  const auto note = [&made](const fs::path& path) {
    made.emplace_back(path, fs::symlink_status(path).permissions());
  };
  note(kAgentPidFilePath);
  for (const auto& entry : fs::recursive_directory_iterator(kAgentSupportDirectoryPath))
    note(entry.path());
  EXPECT_EQ(RunProgram({CONTROL_SCRIPT_PATH, "-stop"}).exitStatus, 0);
  EXPECT_GE(made.size(), 5u);  // the directories, the response and the pid file at least
  for (const auto& [path, mode] : made) {
    SCOPED_TRACE(path.string());
    EXPECT_NE(mode, fs::perms::unknown);
    EXPECT_EQ(mode & (fs::perms::group_write | fs::perms::others_write), fs::perms::none);
  }
}

// A pipe where a check reads (a user's dotfile, say) is an error at once, and
// the agent goes on serving.
TEST_F(AgentLifeTest, APipeWhereACheckReadsIsAnErrorAndTheAgentGoesOn) {
  const fs::path pipe = fs::path(kSystemRootPrefix) / "agent-fixture-pipe";
  fs::remove(pipe);
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  installation_.WriteDocument("Pipe.xml",
                              "<ComplianceDocument><Item Designator=\"P-1\"><Description>pipe"
                              "</Description><FileContains Path=\"" +
                                  pipe.string() + "\" Pattern=\"x\"/></Item></ComplianceDocument>");
  RunningAgent agent;
  ASSERT_TRUE(agent.Ready());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Exchange(CreateComplianceRequestOpen(kSiteURL, "Pipe.xml", 0)).type, Open);
  TallicorResponse progress = Exchange(CreateComplianceRequestProgress());
  while (progress.progressState == COMPLIANCE_PROGRESS_WORKING &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
    progress = Exchange(CreateComplianceRequestProgress());
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  ASSERT_EQ(progress.progressState, COMPLIANCE_PROGRESS_FINISHED);
  ASSERT_EQ(progress.GetComplianceCount(), 1u);
  EXPECT_EQ(progress[0].result, "Error");
  EXPECT_EQ(Exchange(CreateComplianceRequestClose()).type, Close);
  EXPECT_EQ(Exchange(CreateComplianceRequestOpen(kSiteURL, "ComplianceDoc.xml", 0)).type, Open);
  EXPECT_EQ(agent.Stop().exitStatus, 0);
  fs::remove(pipe);
}

TEST_F(AgentLifeTest, DirectoriesRemovedUnderTheAgentAreMadeAgainAndWatched) {
  const std::string progress = RequestText(CreateComplianceRequestProgress());
  RunningAgent agent;
  ASSERT_TRUE(agent.Ready());
  for (const char* directory : {kAgentRequestDirectoryPath, kAgentResponseDirectoryPath}) {
    fs::remove_all(directory);
  }
  EXPECT_TRUE(Eventually([] { return fs::is_directory(kAgentRequestDirectoryPath); }, kPromptly));
  PlaceRequest(progress);
  EXPECT_TRUE(Taken()) << "the new directory is not watched";
  ExpectProgressError(TallicorResponseIORead(), kNotAvailableRightNow);
  EXPECT_EQ(agent.Stop().exitStatus, 0);
}

TEST_F(AgentLifeTest, StopsCleanlyInTheMiddleOfAnEvaluationAndStartsAgain) {
  installation_.Configure(60000);  // the second item would be an hour away
  {
    RunningAgent agent;
    ASSERT_TRUE(agent.Ready());
    EXPECT_EQ(Exchange(CreateComplianceRequestOpen(kSiteURL, "ComplianceDoc.xml", 0)).type, Open);
    TallicorResponse progress = Exchange(CreateComplianceRequestProgress());
    for (int look = 0; look < 100 && progress.progressPercent == 0; ++look) {
      progress = Exchange(CreateComplianceRequestProgress());
    }
    EXPECT_EQ(progress.progressState, COMPLIANCE_PROGRESS_WORKING);
    EXPECT_EQ(progress.progressPercent, 50);

    const auto stopping = std::chrono::steady_clock::now();
    const ProgramOutput end = agent.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::seconds(1));
    EXPECT_EQ(end.exitStatus, 0);
    EXPECT_EQ(end.err, "");
    EXPECT_FALSE(fs::exists(kAgentPidFilePath));
  }
  RunningAgent again;
  ASSERT_TRUE(again.Ready());
  ExpectProgressError(Exchange(CreateComplianceRequestProgress()), kNotAvailableRightNow);
  EXPECT_EQ(again.Stop().exitStatus, 0);
}

TEST_F(AgentLifeTest, ASecondAgentRefusesToStart) {
  RunningAgent agent;
  ASSERT_TRUE(agent.Ready());
  const ProgramOutput second = RunProgram({kAgentBinaryPath});
  EXPECT_EQ(second.exitStatus, 1);
  EXPECT_EQ(second.err,
            "KVEAgent: an agent runs already (process " + std::to_string(agent.Pid()) + ")\n");
  const ProgramOutput daemon = RunProgram({kAgentBinaryPath, "--daemon"});
  EXPECT_EQ(daemon.exitStatus, 1);
  EXPECT_THAT(daemon.err, HasSubstr("an agent runs already"));
  EXPECT_EQ(RunProgram({kAgentBinaryPath, "--daemon", "x"}).err, "usage: KVEAgent [--daemon]\n");
  EXPECT_EQ(agent.Stop().exitStatus, 0);
}

TEST_F(AgentLifeTest, PandrelsControlScriptStartsRestartsAndStopsIt) {
  const auto processName = [](pid_t pid) {
    std::string name;
    std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/comm"), name);
    return name;
  };
  ASSERT_EQ(RunProgram({CONTROL_SCRIPT_PATH, "-start"}).exitStatus, 0);
  const pid_t first = PidFileContent();
  EXPECT_EQ(processName(first), kAgentProcessName);
  EXPECT_TRUE(fs::is_directory(kAgentResponseDirectoryPath)) << "ready means the spool is there";

  ASSERT_EQ(RunProgram({CONTROL_SCRIPT_PATH, "-restart"}).exitStatus, 0);
  const pid_t second = PidFileContent();
  EXPECT_NE(second, first);
  EXPECT_EQ(processName(second), kAgentProcessName);
  EXPECT_NE(processName(first), kAgentProcessName);

  const ProgramOutput stop = RunProgram({CONTROL_SCRIPT_PATH, "-stop"});
  EXPECT_EQ(stop.exitStatus, 0) << stop.err;
  EXPECT_NE(processName(second), kAgentProcessName);
  EXPECT_FALSE(fs::exists(kAgentPidFilePath));
}

}  // namespace
