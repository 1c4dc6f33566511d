#include "AgentPanel.h"

#include <utility>

#include "AgentFacts.h"
#include "Platform/SystemPaths.h"
#include "PrivilegedRunner.h"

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
  return state;
}

AgentPanel::AgentPanel(AgentPanelView& view, PrivilegedRunner& runner,
                       std::string controlScriptPath)
    : view_(view), runner_(runner), controlScriptPath_(std::move(controlScriptPath)) {}

void AgentPanel::Refresh() { view_.ShowAgentState(ReadAgentPanelState()); }

void AgentPanel::StopOrStart() { Run(getPID() != 0 ? AgentCommand::kStop : AgentCommand::kStart); }

void AgentPanel::Restart() { Run(AgentCommand::kRestart); }

void AgentPanel::Run(AgentCommand command) {
  view_.ShowCommandRunning(command);
  // A failed run needs no report of its own: the refresh shows the state the
  // agent is in, whatever happened.
  (void)executeScriptSudo(ControlScriptArgument(command));
  Refresh();
}

bool AgentPanel::executeScriptSudo(const char* argument) {
  return runner_.Run(controlScriptPath_, argument);
}
