/*
 * Helpers for the whole-program tests. Agent starts the scripted agent on one scenario and waits
 * until it runs under the agent's name. RunTallicor puts the tool's path first. The text helpers
 * build the tool's failure lines.
 */
#include "EndToEnd.h"

#include <filesystem>

#include "testing/FileContents.h"

namespace fs = std::filesystem;

std::set<std::string> Names(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

Agent::Agent(const std::string& scenario, const ChildConditions& conditions)
    : program_({AGENT_PATH, scenario}, conditions) {
  const std::string comm = "/proc/" + std::to_string(program_.Pid()) + "/comm";
  // /proc comm holds the process name followed by a newline.
  EXPECT_TRUE(Eventually([&] { return Content(comm) == std::string(kAgentProcessName) + "\n"; }))
      << "the agent did not come up";
}

ProgramOutput RunTallicor(const std::vector<std::string>& arguments,
                          const ChildConditions& conditions) {
  std::vector<std::string> words = {TALLICOR_PATH};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return RunProgram(words, conditions);
}

// The url's & and < need escaping in the request; flags 3 is gather (1) plus evaluate all (2).
const std::vector<std::string> kOpenArguments = {"-c", "http://site/gather?a=1&b=<2>", "Doc.xml",
                                                 "3"};

std::string OpenError(int code) {
  return "COMPLIANCE_Open returned error: " + std::to_string(code) + ".\n";
}

std::string LockNotTaken(const std::string& reason) {
  return "The request lock was not taken: " + reason + ".\n";
}
