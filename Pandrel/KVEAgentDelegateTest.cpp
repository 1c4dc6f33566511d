/*
 * Drives the real window end to end through the PanelTest fixture. Each test sets up an
 * installation and processes named like the agent, opens a window, then clicks or calls its slots.
 * It then checks the runner's recorded calls and what the window shows. The runner can hold a run
 * open until Finish, so the window can be checked mid-command. Closing is tested with death tests,
 * since it ends the process.
 */
#include "KVEAgentDelegate.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "PanelTesting.h"
#include "Platform/SystemPaths.h"
#include "testing/NamedProcess.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string& kScript = kRecordedControlScriptPath;
const QString kBundle = QString::fromUtf8(kAgentBundlePath);
const QString kNotInstalled = "The KVEAgent is not installed";

// A real mouse click, so the interface's connection from the button reaches performClick() with
// the button as sender.
void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

bool Contains(const std::vector<QString>& texts, const QString& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

using AgentWindowTest = PanelTest;

// With nothing installed, stop is disabled because stopButtonEnabled is false, and restart is
// disabled because nothing runs.
TEST_F(AgentWindowTest, NothingInstalledAndNothingRunningOffersNoCommand) {
  const auto window = Open();
  ASSERT_TRUE(window);
  EXPECT_EQ(gAgentDelegate, window.get());
  EXPECT_EQ(WhatWindowShows(*window),
            (Shown{"Not running", kNotInstalled, "N/A", "N/A", "Start Agent", false, false}));

  // A disabled widget takes no mouse click, so neither click reaches the panel and the runner gets
  // no call.
  Click(window->kveStopButton());
  Click(window->kveRestartButton());
  EXPECT_THAT(runner_.calls, IsEmpty());
}

TEST_F(AgentWindowTest, RunningAgentShowsItsProcessAndVersion) {
  // A process named exactly as the agent, which getPID finds in the process table.
  const NamedProcess agent(kAgentProcessName);
  InstallAgent("9.4.1021.0");
  const auto window = Open();
  ASSERT_TRUE(window);
  EXPECT_EQ(WhatWindowShows(*window),
            (Shown{"Running", kBundle, "9.4.1021.0", QString::number(agent.ID()), "Stop Agent",
                   true, true}));
}

TEST_F(AgentWindowTest, VersionFieldShowsTheValueAsText) {
  struct Case {
    const char* element;  // the value under CFBundleVersion
    QString shown;
  };
  // Each value goes through VersionText: a string comes back as UTF-8 with the XML entity
  // resolved, an integer in decimal.
  const Case cases[] = {
      {"<string>9.4.1021.0</string>", "9.4.1021.0"},
      {"<string>9.4 \xce\xb2 &amp; more</string>", QString::fromUtf8("9.4 \xce\xb2 & more")},
      {"<integer>9</integer>", "9"},
  };
  sandbox_.CreateBundle();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    sandbox_.WriteVersionFile(std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                          "<plist version=\"1.0\">\n<dict>\n"
                                          "\t<key>CFBundleVersion</key>\n\t") +
                              c.element + "\n</dict>\n</plist>\n");
    // A fresh window for each case, so each one reads the version file just written.
    const auto window = Open();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->kveVersionText()->text(), c.shown);
  }
}

TEST_F(AgentWindowTest, OnlyTheExactProcessNameCountsAsTheAgent) {
  InstallAgent("9.4.1021.0");
  // Names that differ by a suffix, a prefix, a missing letter or case; getPID must match none, so
  // the agent shows not running while the installation is still shown.
  for (const char* name :
       {"KVEAgentHelper", "KVEAgent2", "KVEAgen", "kveagent", "KVEAGENT", "xKVEAgent"}) {
    SCOPED_TRACE(name);
    const NamedProcess lookalike(name);
    const auto window = Open();
    ASSERT_TRUE(window);
    EXPECT_EQ(WhatWindowShows(*window),
              (Shown{"Not running", kBundle, "9.4.1021.0", "N/A", "Start Agent", true, false}));
  }
}

TEST_F(AgentWindowTest, UnusableVersionFileShowsNoVersionButTheLocation) {
  struct Case {
    const char* what;
    const char* content;  // null: no version file
  };
  // Each case makes ReadAgentVersion throw; ReadAgentPanelState keeps the location it had already
  // set and leaves the version at N/A.
  const Case cases[] = {
      {"no version file", nullptr},
      {"empty file", ""},
      {"not a property list", "CFBundleVersion = 9.4\n"},
      {"array at the top",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n"
       "\t<string>CFBundleVersion</string>\n\t<string>9.4.1021.0</string>\n</array>\n</plist>\n"},
      {"dictionary without the key",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
       "\t<key>CFBundleShortVersionString</key>\n\t<string>9.4</string>\n</dict>\n</plist>\n"},
      {"cut off", "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict>\n<key>CFBundleVer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removed and made again, so no version file from the previous case remains.
    sandbox_.RemoveInstallation();
    sandbox_.CreateBundle();
    if (c.content != nullptr) sandbox_.WriteVersionFile(c.content);
    const auto window = Open();
    ASSERT_TRUE(window);
    EXPECT_EQ(WhatWindowShows(*window),
              (Shown{"Not running", kBundle, "N/A", "N/A", "Start Agent", true, false}));
  }
}

TEST_F(AgentWindowTest, StopShowsStoppingWhileTheScriptRunsThenTheNewState) {
  NamedProcess agent(kAgentProcessName);
  InstallAgent("9.4.1021.0");
  const auto window = Open();
  ASSERT_TRUE(window);
  // The run stays open until Finish, and its effect ends the agent as the stop script would.
  runner_.holding = true;
  runner_.effect = [&] { agent.EndAndReap(); };

  Click(window->kveStopButton());

  ASSERT_EQ(runner_.calls.size(), 1u);
  const RecordingRunner::Call& call = runner_.calls[0];
  EXPECT_EQ(call.scriptPath, kScript);
  EXPECT_EQ(call.argument, "-stop");
  EXPECT_EQ(call.statusShown, "Stopping");
  EXPECT_FALSE(call.anyCommandButtonEnabled) << "a second command could start meanwhile";
  EXPECT_TRUE(window->CommandRunning());
  // The event loop goes on while the script runs: the text is drawn, and
  // neither a refresh nor another click takes it away or starts anything.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Contains(runner_.Painted(), "Stopping"); }));
  // Refresh and both clicks return early while commandRunning_ is set, so the call count stays 1
  // and the text stays Stopping.
  window->refreshWindow();
  window->performClick(window->kveStopButton());
  window->performClick(window->kveRestartButton());
  EXPECT_EQ(runner_.calls.size(), 1u);
  EXPECT_EQ(window->kveAgentStatusText()->value(), "Stopping");

  // Finish ends the run: commandRunning_ clears, CommandEnded turns the close button back on, and
  // the refresh shows the agent gone.
  runner_.Finish();
  EXPECT_FALSE(window->CommandRunning());
  EXPECT_EQ(WhatWindowShows(*window),
            (Shown{"Not running", kBundle, "9.4.1021.0", "N/A", "Start Agent", true, false}));
  EXPECT_TRUE(window->kveCloseButton()->isEnabled());
}

TEST_F(AgentWindowTest, StopButtonAsksTheProcessTableNotItsTitle) {
  InstallAgent("9.4.1021.0");
  const auto window = Open();
  ASSERT_TRUE(window);
  // The title is made to say Stop, yet with no agent process StopOrStart picks -start from getPID
  // alone.
  window->kveStopButton()->setText("Stop Agent");
  Click(window->kveStopButton());
  ASSERT_EQ(runner_.calls.size(), 1u);
  EXPECT_EQ(runner_.calls[0].argument, "-start");
  EXPECT_EQ(runner_.calls[0].statusShown, "Starting");
}

// The window showed one state, the agent is in another by the time of the
// click: the window is brought up to date and nothing runs, so that the
// administrator decides again on what is there.
TEST_F(AgentWindowTest, ClickOnAStaleWindowRefreshesItAndRunsNothing) {
  InstallAgent("9.4.1021.0");
  struct Case {
    const char* what;
    bool runsBefore;
    bool runsAtTheClick;
    bool restart;
  };
  const Case cases[] = {
      {"shown stopped, started since: stop button", false, true, false},
      {"shown running, stopped since: stop button", true, false, false},
      {"shown running, stopped since: restart button", true, false, true},
      {"shown running, another process since: stop button", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    runner_.calls.clear();
    std::unique_ptr<NamedProcess> agent;
    if (c.runsBefore) agent = std::make_unique<NamedProcess>(kAgentProcessName);
    const auto window = Open();
    ASSERT_TRUE(window);
    // No event is handled between the change and the click.
    if (agent) agent->EndAndReap();
    std::unique_ptr<NamedProcess> now;
    if (c.runsAtTheClick) now = std::make_unique<NamedProcess>(kAgentProcessName);
    // WindowShowsProcess compares getPID with shownProcessID_; in every case they differ (0
    // against a pid, a pid against 0, or an old pid against a new process's pid), so it refreshes
    // and returns false.
    window->performClick(c.restart ? window->kveRestartButton() : window->kveStopButton());
    EXPECT_THAT(runner_.calls, IsEmpty());
    // The refresh shows the process found at the click, or N/A when there is none.
    EXPECT_EQ(WhatWindowShows(*window).processID, now ? QString::number(now->ID()) : "N/A");
  }
}

TEST_F(AgentWindowTest, RestartRunsTheScriptWhetherOrNotTheAgentRuns) {
  InstallAgent("9.4.1021.0");
  {
    SCOPED_TRACE("running");
    const NamedProcess agent(kAgentProcessName);
    const auto window = Open();
    ASSERT_TRUE(window);
    Click(window->kveRestartButton());
    ASSERT_EQ(runner_.calls.size(), 1u);
    EXPECT_EQ(runner_.calls[0].argument, "-restart");
    EXPECT_EQ(runner_.calls[0].statusShown, "Restarting");
    EXPECT_EQ(WhatWindowShows(*window).status, "Running");
  }
  runner_.calls.clear();
  {
    SCOPED_TRACE("not running: the button is disabled, the action still restarts");
    const auto window = Open();
    ASSERT_TRUE(window);
    // Restart is guarded only by the stale-window check, not by the button state, so a direct
    // performClick still runs -restart.
    ASSERT_FALSE(window->kveRestartButton()->isEnabled());
    window->performClick(window->kveRestartButton());
    ASSERT_EQ(runner_.calls.size(), 1u);
    EXPECT_EQ(runner_.calls[0].argument, "-restart");
    EXPECT_EQ(WhatWindowShows(*window).status, "Not running");
  }
}

TEST_F(AgentWindowTest, FailedRunShowsNoDialogAndTheRealState) {
  InstallAgent("9.4.1021.0");
  const auto window = Open();
  ASSERT_TRUE(window);
  // The run reports failure; the panel ignores its result and refreshes just as after a success.
  runner_.succeeds = false;

  Click(window->kveStopButton());

  ASSERT_EQ(runner_.calls.size(), 1u);
  EXPECT_EQ(runner_.calls[0].statusShown, "Starting");
  EXPECT_EQ(WhatWindowShows(*window),
            (Shown{"Not running", kBundle, "9.4.1021.0", "N/A", "Start Agent", true, false}));
  // No other top-level widget may be visible: a failed run must not open a dialog.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget == window.get()) continue;
    EXPECT_FALSE(widget->isVisible()) << widget->objectName().toStdString();
  }
}

TEST_F(AgentWindowTest, ScriptPathReachesTheRunnerAsOneWordWhateverItHolds) {
  InstallAgent("9.4.1021.0");
  // Spaces, a quote, command substitution and a semicolon: the path must reach the runner
  // unchanged as one string.
  const std::string path = "/opt/Velmar Tools/it's $(here); \"really\"/Pandrel.sh";
  const auto window = Open(path);
  ASSERT_TRUE(window);
  Click(window->kveStopButton());
  ASSERT_EQ(runner_.calls.size(), 1u);
  EXPECT_EQ(runner_.calls[0].scriptPath, path);
  EXPECT_EQ(runner_.calls[0].argument, "-start");
}

TEST_F(AgentWindowTest, ClickFromAnythingButTheButtonsIsIgnored) {
  InstallAgent("9.4.1021.0");
  const auto window = Open();
  ASSERT_TRUE(window);
  QObject stranger;
  QLabel label;
  // A plain object, an outside label, the window's own status label and null; none is a button, so
  // performClick does nothing.
  for (QObject* sender :
       {&stranger, static_cast<QObject*>(&label),
        static_cast<QObject*>(window->kveAgentStatusText()), static_cast<QObject*>(nullptr)}) {
    window->performClick(sender);
  }
  EXPECT_THAT(runner_.calls, IsEmpty());
  EXPECT_EQ(WhatWindowShows(*window).status, "Not running");
}

// Each way of closing the panel ends its process with status 0, at once
// when no command runs, and only once the command has ended when one does.
TEST(AgentWindowDeathTest, EveryWayOfClosingEndsTheProcessWithStatusZero) {
  RecordingRunner runner;
  // Each EXPECT_EXIT runs its statement in a child process and passes only if that process exits
  // with code 0.
  EXPECT_EXIT(OpenWindow(runner, kScript)->close(), ::testing::ExitedWithCode(0), "")
      << "window closed";
  EXPECT_EXIT(Click(OpenWindow(runner, kScript)->kveCloseButton()), ::testing::ExitedWithCode(0),
              "")
      << "close button";
  EXPECT_EXIT(OpenWindow(runner, kScript)->performClose(), ::testing::ExitedWithCode(0), "")
      << "performClose";
  const auto closeDuringCommand = [&] {
    runner.holding = true;
    const auto window = OpenWindow(runner, kScript);
    window->performClick(window->kveStopButton());
    // Both the window close and performClose during the command only set closeWhenCommandEnds_, so
    // the window must still be visible.
    window->close();
    window->performClose();
    // Exit code 3 marks a close that was not deferred or a stop that did not reach the runner;
    // only the exit in CommandEnded gives 0.
    if (!window->isVisible() || runner.calls.size() != 1) std::exit(3);
    runner.Finish();
    std::exit(4);  // the close asked for was forgotten
  };
  EXPECT_EXIT(closeDuringCommand(), ::testing::ExitedWithCode(0), "") << "during a command";
}

}  // namespace
