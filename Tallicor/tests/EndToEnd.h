// What the whole-program tests share: the scripted agent as a running
// process, runs of the tool, and checks of a run's output and of the agent's
// directories.
#ifndef KVE_TALLICOR_TESTS_END_TO_END_H
#define KVE_TALLICOR_TESTS_END_TO_END_H

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "testing/AgentSandbox.h"
#include "testing/ProgramRun.h"

// The entries of a directory, by name.
std::set<std::string> Names(const std::string& directory);

// The scripted agent, running one scenario until the object goes (or it
// ends by itself, as some scenarios do).
class Agent {
 public:
  explicit Agent(const std::string& scenario, const ChildConditions& conditions = {});

  pid_t Pid() const { return program_.Pid(); }

 private:
  RunningProgram program_;
};

// The tool with these arguments, run to its end.
ProgramOutput RunTallicor(const std::vector<std::string>& arguments,
                          const ChildConditions& conditions = {});

// An open request whose url needs escaping in the request document.
extern const std::vector<std::string> kOpenArguments;

// What the tool prints when the open failed with code.
std::string OpenError(int code);

// What the tool tells on standard error, after the open's line, when the
// open failed because the request lock was not taken, for that reason.
std::string LockNotTaken(const std::string& reason);

// Runs (or takes) the program's output once and checks all of it, each
// stream byte for byte.
#define EXPECT_RUN_TOLD(program, expectedOut, expectedErr, expectedStatus) \
  do {                                                                     \
    const ProgramOutput run_ = (program);                                  \
    EXPECT_EQ(run_.out, expectedOut);                                      \
    EXPECT_EQ(run_.err, expectedErr);                                      \
    EXPECT_EQ(run_.exitStatus, expectedStatus);                            \
  } while (false)
// As above, with nothing on standard error.
#define EXPECT_RUN(program, expectedOut, expectedStatus) \
  EXPECT_RUN_TOLD(program, expectedOut, "", expectedStatus)

#endif
