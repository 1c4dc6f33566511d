// The control script as built, against a stand-in agent in the sandbox.
// These run in real time: the script starts and stops real processes.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AgentFacts.h"
#include "KVEAgentDelegate.h"
#include "PandrelApplication.h"
#include "PanelTesting.h"
#include "Platform/Interrupts.h"
#include "Platform/SystemPaths.h"
#include "testing/NamedProcess.h"

// Passed to posix_spawn so the script gets the test's own environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

using ::testing::HasSubstr;

// Found as the application finds it (which takes the application object).
std::string Script() { return ControlScriptPath().toStdString(); }

struct ScriptRun {
  int exitStatus = -1;  // -1: did not exit by itself
  std::string errors;
};

// Runs the script directly, not through a shell, with standard error sent to a temporary file that
// is read back. exitStatus stays -1 if the spawn fails or the script ends by a signal.
ScriptRun RunScript(const std::vector<std::string>& arguments) {
  const std::string errorsPath =
      fs::temp_directory_path() / ("pandrel-script-" + std::to_string(getpid()));
  std::vector<std::string> words{Script()};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // posix_spawn needs mutable char pointers; words must outlive argv.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorsPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ScriptRun run;
  pid_t child = 0;
  // argv[0] is a path, so no search path is used, and the kernel runs the script through its #!
  // line.
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int status = 0;
  // Waits only for the script itself; an agent it started in the background keeps running.
  RetryOnInterrupt([&] { return waitpid(child, &status, 0); });
  if (WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
  std::ostringstream errors;
  errors << std::ifstream(errorsPath).rdbuf();
  run.errors = errors.str();
  fs::remove(errorsPath);
  return run;
}

using ControlScriptTest = PanelTest;

TEST_F(ControlScriptTest, TheApplicationFindsItsScriptInTheBuildTree) {
  EXPECT_EQ(Script(), PANDREL_BUILT_CONTROL_SCRIPT);
  EXPECT_EQ(access(Script().c_str(), X_OK), 0) << Script();
}

TEST_F(ControlScriptTest, TakesExactlyOneKnownArgument) {
  const std::vector<std::vector<std::string>> wrong = {
      {}, {"-stop", "-start"}, {"stop"}, {"--stop"}, {"-STOP"}, {""}, {"-stop; -start"}};
  for (const auto& arguments : wrong) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    const ScriptRun run = RunScript(arguments);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_THAT(run.errors, HasSubstr("usage: Pandrel.sh -stop|-start|-restart"));
  }
}

TEST_F(ControlScriptTest, StartsRestartsAndStopsTheAgent) {
  sandbox_.CreateBundle();
  sandbox_.InstallStandInAgent();

  // Start, then start again, which must keep the same pid. Restart must give a new pid. Stop must
  // leave no process and no pid file, and a second stop must still exit 0.
  ASSERT_EQ(RunScript({"-start"}).exitStatus, 0);
  const pid_t first = getPID();
  EXPECT_NE(first, 0);
  EXPECT_EQ(PidFileContent(), first);

  EXPECT_EQ(RunScript({"-start"}).exitStatus, 0) << "a running agent is left running";
  EXPECT_EQ(getPID(), first);

  ASSERT_EQ(RunScript({"-restart"}).exitStatus, 0);
  const pid_t second = getPID();
  EXPECT_NE(second, 0);
  EXPECT_NE(second, first);
  EXPECT_EQ(PidFileContent(), second);

  ASSERT_EQ(RunScript({"-stop"}).exitStatus, 0);
  EXPECT_EQ(getPID(), 0) << "the script returned before the agent was gone";
  EXPECT_FALSE(fs::exists(kAgentPidFilePath));

  EXPECT_EQ(RunScript({"-stop"}).exitStatus, 0) << "a stopped agent stays stopped";
}

TEST_F(ControlScriptTest, StartFailsWithAReasonWhenNothingIsInstalled) {
  // No bundle is created in this test, so -start must exit 1 and say why on standard error.
  const ScriptRun run = RunScript({"-start"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_THAT(run.errors, HasSubstr("not installed"));
}

TEST_F(ControlScriptTest, StopNeverSignalsAProcessThatIsNotTheAgent) {
  sandbox_.CreateBundle();
  sandbox_.InstallStandInAgent();
  // The pid file names an unrelated live process, and -stop must still exit 0 and leave it
  // running.
  NamedProcess bystander("bystander");
  fs::create_directories(fs::path(kAgentPidFilePath).parent_path());
  std::ofstream(kAgentPidFilePath) << bystander.ID() << "\n";

  EXPECT_EQ(RunScript({"-stop"}).exitStatus, 0);
  // Signal 0 only checks that the process still exists.
  EXPECT_EQ(kill(bystander.ID(), 0), 0) << "the script signalled a process taken over the number";
}

// The whole way: the window's buttons, the real runner and the real script.
TEST_F(ControlScriptTest, ButtonsDriveTheAgentThroughTheScript) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: otherwise pkexec would ask for a password";
  InstallAgent("9.4.1021.0");
  sandbox_.InstallStandInAgent();
  PolkitRunner runner;
  const auto window = OpenWindow(runner, Script());
  ASSERT_TRUE(window);
  ASSERT_EQ(WhatWindowShows(*window).status, "Not running");

  // kveStopButton is clicked while the agent is not running, and the window must show it running
  // afterwards.
  ASSERT_TRUE(ClickAndWait(*window, window->kveStopButton()));
  const Shown started = WhatWindowShows(*window);
  EXPECT_EQ(started.status, "Running");
  EXPECT_EQ(started.processID, QString::number(PidFileContent()));

  ASSERT_TRUE(ClickAndWait(*window, window->kveRestartButton()));
  const Shown restarted = WhatWindowShows(*window);
  EXPECT_EQ(restarted.status, "Running");
  EXPECT_NE(restarted.processID, started.processID);

  ASSERT_TRUE(ClickAndWait(*window, window->kveStopButton()));
  // The whole Shown value is compared, button text and both flags included.
  EXPECT_EQ(WhatWindowShows(*window), (Shown{"Not running", QString::fromUtf8(kAgentBundlePath),
                                             "9.4.1021.0", "N/A", "Start Agent", true, false}));
}

}  // namespace
