// The panel's logic, apart from any widget: what one refresh shows, and what
// a button click runs.
#ifndef KVE_PANDREL_AGENT_PANEL_H
#define KVE_PANDREL_AGENT_PANEL_H

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "LastEvaluation.h"
#include "PrivilegedRunner.h"

// The commands the control script takes.
enum class AgentCommand : uint8_t { kStop, kStart, kRestart };

// "-stop", "-start" or "-restart".
const char* ControlScriptArgument(AgentCommand command);

// The placeholder of the version field. It is shown as is, never translated.
inline constexpr char kVersionNotAvailable[] = "N/A";

// What one refresh found about the agent.
struct AgentPanelState {
  pid_t processID = 0;                         // 0: no agent process
  bool stopButtonEnabled = true;               // false once the agent is known not to be installed
  std::optional<std::string> installLocation;  // none: shown as not installed
  std::string version = kVersionNotAvailable;
  LastEvaluation lastEvaluation;

  bool IsRunning() const { return processID != 0; }
};

// Reads the process table, the install location, the version file and the
// latest evaluation report. Never throws: a failure while reading the
// installation keeps what was found before it and leaves the rest at its
// default.
AgentPanelState ReadAgentPanelState();

// What the panel needs of its window.
class AgentPanelView {
 public:
  virtual void ShowAgentState(const AgentPanelState& state) = 0;
  // A command has started: its transient text is shown and the command
  // buttons are off until CommandEnded.
  virtual void ShowCommandRunning(AgentCommand command) = 0;
  // Called before the refresh that follows every command.
  virtual void CommandEnded() = 0;

 protected:
  ~AgentPanelView() = default;
};

// Commands never overlap: while one runs, clicks and refreshes do nothing,
// and the window keeps the command's text until the script has ended.
class AgentPanel {
 public:
  AgentPanel(AgentPanelView& view, PrivilegedRunner& runner, std::string controlScriptPath);
  AgentPanel(const AgentPanel&) = delete;
  AgentPanel& operator=(const AgentPanel&) = delete;

  void Refresh();
  // Refreshes when the agent's process is no longer the one shown: cheap
  // enough to ask often, for an agent that ended without a trace in files.
  void RefreshIfProcessChanged();

  // Stops the agent when a process of it exists right now, starts it
  // otherwise; then refreshes. When the process found now is not the one
  // the window shows, the window is refreshed instead and nothing runs: the
  // administrator decided on a state that is no longer there.
  void StopOrStart();
  // Restarts, under the same check.
  void Restart();

  bool CommandRunning() const { return commandRunning_; }

  // Starts the control script with administrator rights and argument;
  // ended is told whether it succeeded.
  void executeScriptSudo(const char* argument, RunEnded ended);

 private:
  // Refreshes and says false when the window shows another process than
  // there is now.
  bool WindowShowsProcess(pid_t processID);
  void Run(AgentCommand command);

  AgentPanelView& view_;
  PrivilegedRunner& runner_;
  const std::string controlScriptPath_;
  pid_t shownProcessID_ = 0;
  bool commandRunning_ = false;
  // Lets a run that ends after the panel has gone find nobody to tell.
  std::shared_ptr<AgentPanel*> self_;
};

#endif
