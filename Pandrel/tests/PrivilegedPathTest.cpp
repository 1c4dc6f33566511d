// The panel's buttons the whole way a user's click goes: the panel runs as an
// ordinary user, so its runner calls the real /usr/bin/pkexec, which asks
// polkitd, which runs the sandbox's control script as root, and the agent of
// the build's sandbox stops, starts or restarts.
//
// ctest runs these through scripts/with-polkit, which gives them a polkitd of
// their own that knows the action for the sandbox's control script: with a
// rule granting it to nobody for the runs that take effect, and without one
// for the refused runs. Run any other way, they skip.
#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "KVEAgentDelegate.h"
#include "PandrelApplication.h"
#include "PanelTesting.h"
#include "Platform/SystemPaths.h"
#include "PrivilegedRunner.h"
#include "testing/AgentSandbox.h"

namespace {

constexpr char kVersion[] = "9.4.1021.0";
constexpr char kOrdinaryUser[] = "nobody";
constexpr uid_t kRoot = 0;

std::string Script() { return ControlScriptPath().toStdString(); }

// The real user of a process; -1 when it cannot be read.
uid_t OwnerOf(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Uid:", 0) != 0) continue;
    long real = -1;
    std::istringstream(line.substr(4)) >> real;
    return static_cast<uid_t>(real);
  }
  return static_cast<uid_t>(-1);
}

bool Alive(pid_t pid) { return pid > 0 && OwnerOf(pid) != static_cast<uid_t>(-1); }

// For its life the process is the given user: real, effective and
// file-system ids, with no other groups. Root stays its saved user id, to
// come back to afterwards: set up and clean up are root's work.
class ActingAs {
 public:
  explicit ActingAs(const passwd& user) {
    getresuid(&realUser_, &effectiveUser_, &savedUser_);
    getresgid(&realGroup_, &effectiveGroup_, &savedGroup_);
    const int count = getgroups(0, nullptr);
    if (count < 0) return;
    groups_.resize(static_cast<std::size_t>(count));
    if (getgroups(count, groups_.data()) < 0) return;
    acting_ = setgroups(0, nullptr) == 0 && setresgid(user.pw_gid, user.pw_gid, kRoot) == 0 &&
              setresuid(user.pw_uid, user.pw_uid, kRoot) == 0;
  }
  ActingAs(const ActingAs&) = delete;
  ActingAs& operator=(const ActingAs&) = delete;
  ~ActingAs() {
    // Each step needs root's rights, the user's first of all.
    if (setresuid(realUser_, effectiveUser_, savedUser_) != 0 ||
        setresgid(realGroup_, effectiveGroup_, savedGroup_) != 0 ||
        setgroups(groups_.size(), groups_.data()) != 0) {
      std::abort();  // a test that cannot be root again must not go on
    }
  }

  bool Acting() const { return acting_; }

 private:
  uid_t realUser_ = 0, effectiveUser_ = 0, savedUser_ = 0;
  gid_t realGroup_ = 0, effectiveGroup_ = 0, savedGroup_ = 0;
  std::vector<gid_t> groups_;
  bool acting_ = false;
};

Shown Running(pid_t pid) {
  return {"Running",    QString::fromUtf8(kAgentBundlePath),
          kVersion,     QString::number(pid),
          "Stop Agent", true,
          true};
}

Shown Stopped() {
  return {"Not running", QString::fromUtf8(kAgentBundlePath), kVersion, "N/A", "Start Agent", true,
          false};
}

class PrivilegedPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("WITH_POLKIT") == nullptr) {
      GTEST_SKIP() << "needs the private polkitd of scripts/with-polkit (ctest runs it so)";
    }
    SKIP_IF_AN_AGENT_RUNS();
    const passwd* user = getpwnam(kOrdinaryUser);
    ASSERT_NE(user, nullptr) << "no user " << kOrdinaryUser;
    user_ = *user;
    sandbox_.InstallBuiltAgent(INSTALL_AGENT_PATH);
    sandbox_.InstallVersion(kVersion);
  }

  // The agent as root leaves it, through the script run directly: the
  // state each click starts from.
  static void ScriptAsRoot(const char* argument) {
    ASSERT_EQ(geteuid(), kRoot);
    PolkitRunner runner;
    ASSERT_TRUE(RunToEnd(runner, Script(), argument)) << argument;
  }

  // The window as the ordinary user opens it, checked to see the sandbox.
  std::unique_ptr<KVEAgentDelegate> OpenAsUser(PrivilegedRunner& runner) {
    EXPECT_NE(geteuid(), kRoot);
    EXPECT_EQ(access(kAgentVersionFilePath, R_OK), 0)
        << kOrdinaryUser << " cannot read the sandbox's agent: made under a creation mask "
        << "that shuts others out?";
    return OpenWindow(runner, Script());
  }

  AgentSandbox sandbox_;
  passwd user_{};
};

TEST_F(PrivilegedPathTest, GrantedRunsTakeEffectAsRoot) {
  ASSERT_NO_FATAL_FAILURE(ScriptAsRoot("-start"));
  const pid_t first = SandboxAgentPid();
  ASSERT_NE(first, 0);

  PolkitRunner runner;
  const ActingAs user(user_);
  ASSERT_TRUE(user.Acting());
  const auto window = OpenAsUser(runner);
  ASSERT_TRUE(window);
  EXPECT_EQ(WhatWindowShows(*window), Running(first));

  ASSERT_TRUE(ClickAndWait(*window, window->kveStopButton()));
  EXPECT_EQ(SandboxAgentPid(), 0);
  EXPECT_FALSE(Alive(first)) << "the agent " << first << " still runs";
  EXPECT_EQ(WhatWindowShows(*window), Stopped());

  ASSERT_TRUE(ClickAndWait(*window, window->kveStopButton()));  // titled Start Agent now
  const pid_t started = SandboxAgentPid();
  ASSERT_NE(started, 0) << "Start did not start the agent";
  EXPECT_EQ(OwnerOf(started), kRoot) << "the agent was not started with root's rights";
  EXPECT_EQ(WhatWindowShows(*window), Running(started));

  ASSERT_TRUE(ClickAndWait(*window, window->kveRestartButton()));
  const pid_t restarted = SandboxAgentPid();
  ASSERT_NE(restarted, 0) << "Restart left no agent running";
  EXPECT_NE(restarted, started);
  EXPECT_FALSE(Alive(started)) << "the agent " << started << " still runs";
  EXPECT_EQ(OwnerOf(restarted), kRoot);
  EXPECT_EQ(WhatWindowShows(*window), Running(restarted));
}

// Without the rights every click leaves the agent as it is, and the refresh
// after it shows that state, not the text shown while the command ran.
TEST_F(PrivilegedPathTest, RefusedRunsLeaveTheAgentAsItIs) {
  struct Case {
    const char* name;
    bool agentRuns;
    bool restartButton;
  };
  const Case cases[] = {
      {"stop", true, false},
      {"restart", true, true},
      {"start", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(ScriptAsRoot(c.agentRuns ? "-start" : "-stop"));
    const pid_t before = SandboxAgentPid();
    ASSERT_EQ(before != 0, c.agentRuns);
    const Shown state = c.agentRuns ? Running(before) : Stopped();

    PolkitRunner runner;
    const ActingAs user(user_);
    ASSERT_TRUE(user.Acting());
    const auto window = OpenAsUser(runner);
    ASSERT_TRUE(window);
    ASSERT_EQ(WhatWindowShows(*window), state);

    ASSERT_TRUE(ClickAndWait(
        *window, c.restartButton ? window->kveRestartButton() : window->kveStopButton()));
    EXPECT_EQ(SandboxAgentPid(), before);
    if (c.agentRuns) {
      EXPECT_EQ(OwnerOf(before), kRoot);
    }
    EXPECT_EQ(WhatWindowShows(*window), state);
  }
}

}  // namespace
