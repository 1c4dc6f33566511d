// The examples of the compliance interface that docs/interface.md quotes, the
// C program and the Python script, run whole against the reference agent in
// this build's sandbox, in real time.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include "testing/AgentSandbox.h"
#include "testing/ProgramRun.h"
#include "testing/TemporaryDirectory.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr char kDocument[] = "Example.xml";

struct Example {
  const char* language;
  std::vector<std::string> command;  // the example's words before its arguments
};

// Python loads the library by its run-time name, as from an installation;
// here the build tree stands in for the library directory, and the source
// tree for the installed package that names the statuses. A library built
// with the sanitizers needs their run-time loaded first, and Python's own
// allocations are no business of the leak checker.
std::vector<std::string> PythonCommand() {
  std::vector<std::string> words = {"/usr/bin/env", "LD_LIBRARY_PATH=" LIBRARY_DIRECTORY,
                                    "PYTHONPATH=" PYTHON_PACKAGE_DIRECTORY};
#ifdef SANITIZER_PRELOAD
  words.push_back("LD_PRELOAD=" SANITIZER_PRELOAD);
  words.push_back("ASAN_OPTIONS=detect_leaks=0");
#endif
  words.push_back(PYTHON_PATH);
  words.push_back(PYTHON_EXAMPLE_PATH);
  return words;
}

const std::vector<Example>& Examples() {
  static const std::vector<Example> examples = {
      {"C", {C_EXAMPLE_PATH}},
      {"Python", PythonCommand()},
  };
  return examples;
}

ProgramOutput RunExample(const Example& example, const std::string& url,
                         const std::string& document) {
  std::vector<std::string> words = example.command;
  words.push_back(url);
  words.push_back(document);
  return RunProgram(words);
}

// The result lines, without the progress the agent happened to report.
std::vector<std::string> ResultLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    const std::string progress = "% done";
    const bool isProgress =
        line.size() > progress.size() &&
        line.compare(line.size() - progress.size(), progress.size(), progress) == 0;
    if (!isProgress) lines.push_back(line);
  }
  return lines;
}

// One file the test owns, looked at three ways, so that the results do not
// depend on the machine.
std::string DocumentAbout(const std::string& path) {
  return "<?xml version=\"1.0\"?>\n"
         "<ComplianceDocument Version=\"1.0\">\n"
         "\t<Item Designator=\"EX-1\">\n"
         "\t\t<Description>The marker is there</Description>\n"
         "\t\t<FileExists Path=\"" +
         path +
         "\"/>\n"
         "\t</Item>\n"
         "\t<Item Designator=\"EX-2\">\n"
         "\t\t<Description>The marker is gone</Description>\n"
         "\t\t<FileAbsent Path=\"" +
         path +
         "\"/>\n"
         "\t</Item>\n"
         "\t<Item Designator=\"EX-3\">\n"
         "\t\t<Description>Only its owner reads the marker</Description>\n"
         "\t\t<FileModeAtMost Path=\"" +
         path +
         "\" Mode=\"0600\"/>\n"
         "\t</Item>\n"
         "</ComplianceDocument>\n";
}

class ComplianceExamplesTest : public ::testing::Test {
 protected:
  ComplianceExamplesTest() {
    chmod(marker_.c_str(), 0640);
    installation_.WriteDocument(kDocument, DocumentAbout(marker_));
  }

  TemporaryDirectory folder_;
  const std::string marker_ = folder_.WriteFile("marker", "x");
  AgentSandbox installation_{INSTALL_AGENT_PATH};
};

TEST_F(ComplianceExamplesTest, PrintEveryResultItemAndClose) {
  RunningAgent agent;
  ASSERT_TRUE(agent.Ready());
  for (const Example& example : Examples()) {
    SCOPED_TRACE(example.language);
    const ProgramOutput output = RunExample(example, kSiteURL, kDocument);
    EXPECT_EQ(output.exitStatus, 0) << output.err;
    EXPECT_THAT(output.err, IsEmpty());
    EXPECT_THAT(
        ResultLines(output.out),
        ElementsAre("EX-1 Pass: The marker is there (" + marker_ + " exists (a regular file))",
                    "EX-2 Fail: The marker is gone (" + marker_ + " exists (a regular file))",
                    "EX-3 Fail: Only its owner reads the marker (" + marker_ +
                        " has mode 0640: 0040 is beyond 0600)"));
  }
}

TEST_F(ComplianceExamplesTest, ReportWhatTheAgentAndTheInterfaceRefuse) {
  RunningAgent agent;
  ASSERT_TRUE(agent.Ready());
  struct Case {
    const char* what;
    std::string url;
    std::string document;
    std::string message;
  };
  const Case cases[] = {
      {"unknown site", "http://elsewhere.example.com/gather", kDocument,
       "the agent reports error -40\n"},
      {"missing document", kSiteURL, "Missing.xml", "the agent reports error -41\n"},
  };
  for (const Example& example : Examples()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(example.language) + ", " + c.what);
      const ProgramOutput output = RunExample(example, c.url, c.document);
      EXPECT_EQ(output.exitStatus, 1);
      EXPECT_EQ(output.err, c.message);
      EXPECT_THAT(ResultLines(output.out), IsEmpty());
    }
  }
}

// Installed, but stopped: the open fails and there is nothing to close.
TEST_F(ComplianceExamplesTest, OpenFailsWhenTheAgentIsStopped) {
  SKIP_IF_AN_AGENT_RUNS();
  {
    RunningAgent agent;  // leaves its directories behind
    ASSERT_TRUE(agent.Ready());
    agent.Stop();
  }
  for (const Example& example : Examples()) {
    SCOPED_TRACE(example.language);
    const ProgramOutput output = RunExample(example, kSiteURL, kDocument);
    EXPECT_EQ(output.exitStatus, 1);
    EXPECT_EQ(output.err, "COMPLIANCE_Open: -2\n");
    EXPECT_THAT(output.out, IsEmpty());
  }
}

}  // namespace
