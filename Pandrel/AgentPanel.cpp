#include "AgentPanel.h"

#include <utility>

#include "AgentFacts.h"
#include "Platform/SystemPaths.h"

const char* ControlScriptArgument(AgentCommand command) {
  switch (command) {
    case AgentCommand::kStop:
      return "-stop";
    case AgentCommand::kStart:
      return "-start";
    case AgentCommand::kRestart:
      return "-restart";
  }
  return "";
}

namespace {

// The installation half of a refresh; throws on the first failure, leaving
// in state whatever it had already found.
void ReadInstallation(AgentPanelState& state) {
  if (!AgentInstallLocationExists()) {
    state.stopButtonEnabled = false;
    return;
  }
  state.installLocation = kAgentBundlePath;
  state.version = ReadAgentVersion();
}

}  // namespace

AgentPanelState ReadAgentPanelState() {
  AgentPanelState state;
  state.processID = getPID();
  // The panel reports nothing in a dialog: whatever breaks while reading the
  // installation only leaves the fields it had not reached at their defaults.
  try {
    ReadInstallation(state);
  } catch (...) {
  }
  state.lastEvaluation = ReadLastEvaluation(kReportStateDirectoryPath);
  return state;
}

AgentPanel::AgentPanel(AgentPanelView& view, PrivilegedRunner& runner,
                       std::string controlScriptPath)
    : view_(view),
      runner_(runner),
      controlScriptPath_(std::move(controlScriptPath)),
      self_(std::make_shared<AgentPanel*>(this)) {}

void AgentPanel::Refresh() {
  if (commandRunning_) return;
  const AgentPanelState state = ReadAgentPanelState();
  shownProcessID_ = state.processID;
  view_.ShowAgentState(state);
}

void AgentPanel::RefreshIfProcessChanged() {
  if (!commandRunning_ && getPID() != shownProcessID_) Refresh();
}

bool AgentPanel::WindowShowsProcess(pid_t processID) {
  if (processID == shownProcessID_) return true;
  Refresh();
  return false;
}

void AgentPanel::StopOrStart() {
  if (commandRunning_) return;
  const pid_t processID = getPID();
  if (!WindowShowsProcess(processID)) return;
  Run(processID != 0 ? AgentCommand::kStop : AgentCommand::kStart);
}

void AgentPanel::Restart() {
  if (commandRunning_ || !WindowShowsProcess(getPID())) return;
  Run(AgentCommand::kRestart);
}

void AgentPanel::Run(AgentCommand command) {
  commandRunning_ = true;
  view_.ShowCommandRunning(command);
  const std::weak_ptr<AgentPanel*> panel = self_;
  // A failed run needs no report of its own: the refresh shows the state the
  // agent is in, whatever happened.
  executeScriptSudo(ControlScriptArgument(command), [panel](bool) {
    const std::shared_ptr<AgentPanel*> alive = panel.lock();
    if (!alive) return;
    AgentPanel& self = **alive;
    self.commandRunning_ = false;
    self.view_.CommandEnded();
    self.Refresh();
  });
}

void AgentPanel::executeScriptSudo(const char* argument, RunEnded ended) {
  runner_.Start(controlScriptPath_, argument, std::move(ended));
}
