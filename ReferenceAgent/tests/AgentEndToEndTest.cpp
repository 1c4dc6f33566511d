// The real Tallicor against the reference agent, both run whole in this
// build's sandbox, in real time: every request takes the tool at least three
// exchanges of a second each.
#include <dirent.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "AgentErrorNumbers.h"
#include "ComplianceService.h"
#include "Platform/SystemPaths.h"
#include "testing/AgentSandbox.h"

namespace fs = std::filesystem;

namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::Gt;
using ::testing::HasSubstr;
using ::testing::Lt;

// One printed result, each field kept as the text after its label.
struct PrintedItem {
  std::string designator, result, resultType, evaluationTime, description, comment;
};

// What the tool printed, line by line.
struct Printed {
  // percents are the progress figures in printed order; count stays -1 when no result count line
  // appears; otherLines takes every line no pattern matched, so empty means the output was only
  // progress, count and items.
  std::vector<int> percents;
  int count = -1;
  std::vector<PrintedItem> items;
  std::vector<std::string> otherLines;

  std::vector<std::string> Designators() const {
    std::vector<std::string> designators;
    for (const PrintedItem& item : items) designators.push_back(item.designator);
    return designators;
  }
};

// True when line begins with label, with value set to the rest: for "    Designator: T-1" value
// becomes "T-1". value is left untouched when the label is not there.
bool TakeValue(const std::string& line, const std::string& label, std::string& value) {
  if (line.compare(0, label.size(), label) != 0) return false;
  value = line.substr(label.size());
  return true;
}

Printed Parse(const std::string& out) {
  Printed printed;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    int number = 0;
    char end = 0;
    // The %c after the fixed text must read a '.', so a line stopping at "completed" returns 1,
    // and one with another character there is not taken as progress either.
    if (std::sscanf(line.c_str(), "COMPLIANCE_Progress %d%% completed%c", &number, &end) == 2 &&
        end == '.') {
      printed.percents.push_back(number);
    } else if (std::sscanf(line.c_str(), "COMPLIANCE_ResultCount is %d%c", &number, &end) == 2 &&
               end == '.') {
      printed.count = number;
    } else if (PrintedItem item; TakeValue(line, "    Designator: ", item.designator)) {
      // The five lines after the designator, then the empty one.
      std::string next[6];
      for (std::string& text : next) std::getline(lines, text);
      const bool whole = TakeValue(next[0], "        Result: ", item.result) &&
                         TakeValue(next[1], "   Result Type: ", item.resultType) &&
                         TakeValue(next[2], "Eval Time (\xB5s): ", item.evaluationTime) &&
                         TakeValue(next[3], "          Desc: ", item.description) &&
                         TakeValue(next[4], "       Comment: ", item.comment) && next[5].empty();
      if (whole) {
        printed.items.push_back(item);
      } else {
        printed.otherLines.push_back(line);
      }
    } else {
      printed.otherLines.push_back(line);
    }
  }
  return printed;
}

ProgramOutput RunTallicor(const std::vector<std::string>& arguments) {
  std::vector<std::string> words = {TALLICOR_PATH};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return RunProgram(words);
}

// The usual request: the sandbox's subscribed site URL, one document name or designator, and the
// flags as a decimal number.
ProgramOutput RunTallicor(const std::string& document, unsigned int flags = 0) {
  return RunTallicor({"-c", kSiteURL, document, std::to_string(flags)});
}

std::string Document(const std::string& items) {
  return "<?xml version=\"1.0\"?>\n<ComplianceDocument Version=\"1.0\">\n" + items +
         "</ComplianceDocument>\n";
}

// One item: its designator, a description and a single check element passed as raw XML.
std::string Item(const std::string& designator, const std::string& description,
                 const std::string& check) {
  return "\t<Item Designator=\"" + designator + "\">\n\t\t<Description>" + description +
         "</Description>\n\t\t" + check + "\n\t</Item>\n";
}

// The names in a directory, used to check what the agent and the tool leave behind after a
// request.
std::set<std::string> Names(const fs::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.insert(entry.path().filename().string());
  return names;
}

// Whether any thread of the process runs under the idle scheduling class.
bool HasIdleThread(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* directory = opendir(tasks.c_str());
  if (directory == nullptr) return false;
  bool idle = false;
  // Entries whose stat cannot be read give empty text and are passed over.
  while (const dirent* entry = readdir(directory)) {
    std::ifstream stat(tasks + "/" + entry->d_name + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)),
                           std::istreambuf_iterator<char>());
    if (text.empty()) continue;
    // The command name sits in parentheses and may itself hold spaces or ')', so fields are split
    // only after the last ')'; the first one there is field 3 of the line.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    for (int number = 3; fields >> field; ++number) {
      // Field 41 of a task's stat line is its scheduling policy; a single thread in SCHED_IDLE is
      // enough.
      if (number == 41) idle = idle || std::stoi(field) == SCHED_IDLE;
    }
  }
  closedir(directory);
  return idle;
}

struct WatchedRun {
  Printed printed;
  bool idleSeen;
};

// A run of the tool while the agent's threads are looked at every few
// milliseconds.
WatchedRun RunWatchingForIdleThreads(pid_t agent, const std::string& document, unsigned int flags) {
  // done stops the watching thread once the tool has exited; idleSeen, once set by any look, stays
  // set.
  std::atomic<bool> done{false};
  std::atomic<bool> idleSeen{false};
  std::thread watcher([&] {
    while (!done) {
      if (HasIdleThread(agent)) idleSeen = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  const ProgramOutput run = RunTallicor(document, flags);
  // Set only after the tool has exited, so the agent is watched through the whole request; the
  // join comes before idleSeen is read.
  done = true;
  watcher.join();
  return {Parse(run.out), idleSeen};
}

// A fixture file that exists and one that never does, under the system root prefix, so checks can
// be answered both ways.
const std::string kPresent = std::string(kSystemRootPrefix) + "/agent-fixture/present";
const std::string kMissing = std::string(kSystemRootPrefix) + "/agent-fixture/missing";

class AgentEndToEndTest : public ::testing::Test {
 protected:
  AgentEndToEndTest() {
    // The fixture is made before the documents are written, so T-1 passes and T-2 fails.
    fs::create_directories(fs::path(kPresent).parent_path());
    std::ofstream(kPresent) << "PermitRootLogin no\n";
    installation_.WriteDocument(
        "ComplianceDoc.xml",
        Document(
            Item("T-1", "The fixture is there", "<FileExists Path=\"" + kPresent + "\"/>") +
            Item("T-2", "The fixture is gone", "<FileAbsent Path=\"" + kPresent + "\"/>") +
            Item("T-3", "This is Linux", "<KernelValue Key=\"kernel/ostype\" Value=\"Linux\"/>") +
            Item("T-4", "A file that is missing says no",
                 "<FileContains Path=\"" + kMissing + "\" Pattern=\"^PermitRootLogin no\"/>")));
    // Other.xml repeats the designator T-3, so a search by designator finds one item in each
    // document.
    installation_.WriteDocument(
        "Other.xml", Document(Item("O-1", "The root exists", "<FileExists Path=\"/\"/>") +
                              Item("T-3", "The kernel has a type",
                                   "<KernelValue Key=\"kernel/ostype\" Value=\"Linux\"/>")));
  }
  // Removes the fixture folder so the next test starts without it.
  ~AgentEndToEndTest() override { fs::remove_all(fs::path(kPresent).parent_path()); }

  AgentSandbox installation_{INSTALL_AGENT_PATH};
};

TEST_F(AgentEndToEndTest, NormalRequestReportsRealProgressAndEveryResult) {
  installation_.Configure(600);
  RunningAgent agent;
  ASSERT_TRUE(agent.Ready());
  const ProgramOutput run = RunTallicor("ComplianceDoc.xml");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exitStatus, 0);
  const Printed printed = Parse(run.out);
  EXPECT_TRUE(printed.otherLines.empty()) << run.out;
  // Each figure must be strictly between 0 and 100 and strictly above the one before, so a
  // repeated figure or a printed 100 fails.
  ASSERT_FALSE(printed.percents.empty()) << "no progress was seen";
  for (size_t i = 0; i < printed.percents.size(); ++i) {
    EXPECT_THAT(printed.percents[i], AllOf(Gt(0), Lt(100)));
    if (i > 0) {
      EXPECT_GT(printed.percents[i], printed.percents[i - 1]);
    }
  }
  EXPECT_EQ(printed.count, 4);
  ASSERT_EQ(printed.items.size(), 4u);
  // T-2 fails with the same comment as T-1, since the file it expects gone is there; T-4's file
  // does not exist, so its check gives an error result, not a fail.
  const struct {
    const char* result;
    const char* resultType;
    const char* description;
    std::string comment;
  } expected[] = {
      {"Pass", "boolean", "The fixture is there", kPresent + " exists (a regular file)"},
      {"Fail", "boolean", "The fixture is gone", kPresent + " exists (a regular file)"},
      {"Pass", "boolean", "This is Linux", "kernel/ostype is Linux"},
      {"Error", "error", "A file that is missing says no",
       "cannot read " + kMissing + ": No such file or directory"},
  };
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const PrintedItem& item = printed.items[i];
    EXPECT_EQ(item.designator, "T-" + std::to_string(i + 1));
    EXPECT_EQ(item.result, expected[i].result);
    EXPECT_EQ(item.resultType, expected[i].resultType);
    EXPECT_EQ(item.description, expected[i].description);
    EXPECT_EQ(item.comment, expected[i].comment);
    // Only the form of the evaluation time is checked, non-empty and all digits, since its value
    // depends on the machine.
    EXPECT_FALSE(item.evaluationTime.empty());
    EXPECT_EQ(item.evaluationTime.find_first_not_of("0123456789"), std::string::npos)
        << item.evaluationTime;
  }
  // After a served request only the lock file remains among requests and only the response file
  // among responses.
  EXPECT_EQ(Names(kAgentRequestDirectoryPath), std::set<std::string>{"lockfile"});
  EXPECT_EQ(Names(kAgentResponseDirectoryPath), std::set<std::string>{"response.xml"});
  EXPECT_EQ(agent.Stop().exitStatus, 0);
}

TEST_F(AgentEndToEndTest, EveryFlagDoesWhatItSays) {
  // Long enough a pause for the evaluation to be seen at work.
  installation_.Configure(300);
  RunningAgent agent;
  ASSERT_TRUE(agent.Ready());

  // 2: every document of the site, by name; the document argument is ignored.
  // Each designator names its document first.
  EXPECT_THAT(Parse(RunTallicor("Nothing.xml", 2).out).Designators(),
              ElementsAre("ComplianceDoc.xml/T-1", "ComplianceDoc.xml/T-2", "ComplianceDoc.xml/T-3",
                          "ComplianceDoc.xml/T-4", "Other.xml/O-1", "Other.xml/T-3"));
  // 8: the argument is a designator, looked for in every document.
  EXPECT_THAT(Parse(RunTallicor("T-3", 8).out).Designators(),
              ElementsAre("ComplianceDoc.xml/T-3", "Other.xml/T-3"));

  // 4: the evaluation runs at idle priority.
  const WatchedRun idle = RunWatchingForIdleThreads(agent.Pid(), "Other.xml", 4);
  // Other.xml has two items, so the count confirms the idle run was served in full.
  EXPECT_EQ(idle.printed.count, 2);
  EXPECT_TRUE(idle.idleSeen);

  // 1: documents changed on disk count only once gathered again; and
  // without 4 nothing runs at idle priority.
  installation_.WriteDocument("Other.xml",
                              Document(Item("N-1", "New", "<FileExists Path=\"/\"/>")));
  // Other.xml was rewritten on disk but not gathered again, so flag 0 still returns its old items
  // O-1 and T-3; flag 1 then gathers and returns the new N-1.
  const WatchedRun plain = RunWatchingForIdleThreads(agent.Pid(), "Other.xml", 0);
  EXPECT_THAT(plain.printed.Designators(), ElementsAre("O-1", "T-3"));
  EXPECT_FALSE(plain.idleSeen);
  EXPECT_THAT(Parse(RunTallicor("Other.xml", 1).out).Designators(), ElementsAre("N-1"));
  EXPECT_EQ(agent.Stop().exitStatus, 0);
}

TEST_F(AgentEndToEndTest, RequestsThatCannotBeServedAreToldAndTheAgentGoesOn) {
  RunningAgent agent;
  ASSERT_TRUE(agent.Ready());
  // Broken.xml ends inside its first item; written before the fifth case, it stays on disk for the
  // sixth.
  const auto broken = [this] {
    installation_.WriteDocument("Broken.xml", Document("\t<Item Designator=\"B-1\">\n"));
  };
  const struct {
    std::function<void()> before;
    std::vector<std::string> arguments;
    std::string out;
  } cases[] = {
      {nullptr,
       {"-c", "http://kve.example.com:52311/cgi-bin/gather.cgi?id=2", "ComplianceDoc.xml"},
       "COMPLIANCE_Progress returned error -40.\n"},
      {nullptr, {"-d"}, "COMPLIANCE_Progress returned error -40.\n"},
      {nullptr, {"-c", kSiteURL, "Missing.xml"}, "COMPLIANCE_Progress returned error -41.\n"},
      {nullptr, {"-c", kSiteURL, "X-9", "8"}, "COMPLIANCE_Progress returned error -41.\n"},
      {broken, {"-c", kSiteURL, "Broken.xml", "1"}, "COMPLIANCE_Progress returned error -42.\n"},
      {nullptr, {"-c", kSiteURL, "", "2"}, "COMPLIANCE_Progress returned error -42.\n"},
  };
  // Each case must print exactly its one error line and nothing on standard error.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    if (c.before) c.before();
    const ProgramOutput run = RunTallicor(c.arguments);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
  }
  // After all six refusals the agent still answers a normal request in full.
  EXPECT_EQ(Parse(RunTallicor("ComplianceDoc.xml").out).count, 4) << "the agent serves on";
  const ProgramOutput end = agent.Stop();
  EXPECT_EQ(end.exitStatus, 0);
  // The log holds a single line, the gather's problem with Broken.xml; the refused requests reach
  // the tool but add nothing here.
  EXPECT_EQ(end.err,
            "KVEAgent: actionsite/Broken.xml: the document ends inside <ComplianceDocument>\n");
}

// A site's policy of 100,000 items in one document goes through whole: the
// agent takes the document, evaluates every item and answers with all of
// them, and the tool prints them all, within the exchange's budget.
TEST_F(AgentEndToEndTest, AHundredThousandItemsInOneDocumentComeBackWhole) {
  // A hundred thousand items of the kind the library's size bound was reckoned for; a lost item or
  // a malformed line shows as a count mismatch or an other line.
  constexpr int kItems = 100000;
  std::string items;
  for (int i = 0; i < kItems; ++i) {
    items += Item("L-" + std::to_string(i), "Item " + std::to_string(i) + " of the large policy",
                  "<FileExists Path=\"/\"/>");
  }
  installation_.WriteDocument("Large.xml", Document(items));
  RunningAgent agent;
  ASSERT_TRUE(agent.Ready());
  const ProgramOutput run = RunTallicor("Large.xml");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
  const Printed printed = Parse(run.out);
  EXPECT_EQ(printed.count, kItems);
  ASSERT_EQ(printed.items.size(), static_cast<size_t>(kItems));
  EXPECT_TRUE(printed.otherLines.empty()) << printed.otherLines.front();
  // The first, middle and last items check order and content without comparing every one.
  for (const int i : {0, kItems / 2, kItems - 1}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(printed.items[i].designator, "L-" + std::to_string(i));
    EXPECT_EQ(printed.items[i].result, "Pass");
    EXPECT_EQ(printed.items[i].description, "Item " + std::to_string(i) + " of the large policy");
  }
  const ProgramOutput end = agent.Stop();
  EXPECT_EQ(end.exitStatus, 0);
  // An empty log shows the document was gathered, not refused beyond the size bound.
  EXPECT_EQ(end.err, "") << "the document was refused";
}

// Two tools compete for twenty requests: each one the lock refuses tries
// again at once, every one that opens must come back with all its results.
// An answer that cannot be written (here past a file size limit, as on a
// full volume) is answered with the short error instead, which the tool
// names, and logged once; with room again the next request comes back whole.
TEST_F(AgentEndToEndTest, AnAnswerThatCannotBeWrittenIsToldAsSuchAndTheNextComesWithRoom) {
  std::string items;
  for (int i = 0; i < 200; ++i) {
    items += Item("F-" + std::to_string(i), "root", "<FileExists Path=\"/\"/>");
  }
  installation_.WriteDocument("Many.xml", Document(items));
  ChildConditions tight;
  tight.fileSizeLimit = 4096;  // room for short answers, none for 200 items
  RunningAgent agent(tight);
  ASSERT_TRUE(agent.Ready());
  // The tool may print progress before the error, so only the end of its output is compared, and
  // the error must be its only line outside progress and count.
  const ProgramOutput full = RunTallicor("Many.xml");
  const std::string told =
      "COMPLIANCE_Progress returned error " + std::to_string(kAnswerNotWritten) + ".\n";
  ASSERT_GE(full.out.size(), told.size());
  EXPECT_EQ(full.out.substr(full.out.size() - told.size()), told);
  EXPECT_EQ(Parse(full.out).otherLines.size(), 1u) << full.out;
  EXPECT_EQ(full.err, "The agent could not write its answer; its response folder may be full.\n");
  EXPECT_EQ(full.exitStatus, 1);

  const rlimit room = {RLIM_INFINITY, RLIM_INFINITY};
  // Lifts both the soft and the hard file size limit of the running agent, without restarting it,
  // so the next answer can be written whole.
  ASSERT_EQ(prlimit(agent.Pid(), RLIMIT_FSIZE, &room, nullptr), 0);
  const ProgramOutput whole = RunTallicor("Many.xml");
  EXPECT_EQ(Parse(whole.out).items.size(), 200u);
  EXPECT_EQ(whole.exitStatus, 0);
  const ProgramOutput end = agent.Stop();
  EXPECT_EQ(end.exitStatus, 0);
  // One line for the answer that could not be written; the whole answer after it adds nothing to
  // the log.
  EXPECT_EQ(end.err,
            "KVEAgent: cannot write the answer (is the response folder full?); answered with "
            "error -44 instead\n");
}

TEST_F(AgentEndToEndTest, TwentyRequestsInARowFromTwoCompetingProcessesAllComeBack) {
  RunningAgent agent;
  ASSERT_TRUE(agent.Ready());
  constexpr int kRequests = 20;
  std::atomic<int> served{0};
  std::mutex mutex;
  std::vector<std::string> unexpected;
  // Each thread runs the tool until twenty good answers are counted between the two.
  const auto compete = [&] {
    while (served < kRequests) {
      const ProgramOutput run = RunTallicor("ComplianceDoc.xml");
      const Printed printed = Parse(run.out);
      // A run refused at open prints this opening error; it is neither counted nor unexpected, and
      // the thread tries again after a short wait.
      if (run.out.rfind("COMPLIANCE_Open returned error: -6.\n", 0) == 0) {  // and why
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        continue;
      }
      // The mutex guards unexpected; served is atomic, so the loop's test reads it without the
      // lock.
      const std::lock_guard<std::mutex> lock(mutex);
      if (printed.count == 4 && printed.items.size() == 4 && printed.otherLines.empty() &&
          run.exitStatus == 0) {
        ++served;
      } else {
        unexpected.push_back(run.out);
      }
    }
  };
  std::thread first(compete);
  std::thread second(compete);
  first.join();
  second.join();
  // At least, not exactly: both threads test served before a run, so with served at 19 both may
  // start, both succeed, and it ends at 21.
  EXPECT_GE(served.load(), kRequests);
  EXPECT_THAT(unexpected, ElementsAre());
  // However the requests interleaved, none is left waiting once all have been answered.
  EXPECT_EQ(Names(kAgentRequestDirectoryPath), std::set<std::string>{"lockfile"});
  EXPECT_EQ(agent.Stop().exitStatus, 0);
}

}  // namespace
