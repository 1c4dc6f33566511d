#include "KVEAgentDelegate.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <cstdlib>
#include <utility>

KVEAgentDelegate* gAgentDelegate = nullptr;

namespace {

[[noreturn]] void EndPanelProcess() { std::exit(0); }

}  // namespace

KVEAgentDelegate::KVEAgentDelegate(PrivilegedRunner& runner, std::string controlScriptPath)
    : panel_(*this, runner, std::move(controlScriptPath)) {
  setupUi(this);
  awakeFromNib();
}

KVEAgentDelegate::~KVEAgentDelegate() {
  if (gAgentDelegate == this) gAgentDelegate = nullptr;
}

void KVEAgentDelegate::awakeFromNib() {
  gAgentDelegate = this;
  refreshWindow();
}

void KVEAgentDelegate::refreshWindow() { panel_.Refresh(); }

void KVEAgentDelegate::performClick() { performClick(sender()); }

void KVEAgentDelegate::performClick(QObject* sender) {
  if (sender == mStopButton) {
    panel_.StopOrStart();
  } else if (sender == mRestartButton) {
    panel_.Restart();
  } else if (sender == mCloseButton) {
    performClose();
  }
}

void KVEAgentDelegate::performClose() { EndPanelProcess(); }

void KVEAgentDelegate::closeEvent(QCloseEvent*) { EndPanelProcess(); }

void KVEAgentDelegate::ShowAgentState(const AgentPanelState& state) {
  const bool running = state.IsRunning();
  kvePIDText()->setText(running ? QString::number(state.processID) : tr("N/A"));
  mStopButton->setText(running ? tr("Stop Agent") : tr("Start Agent"));
  kveAgentStatusText()->setText(running ? tr("Running") : tr("Not running"));
  mStopButton->setEnabled(state.stopButtonEnabled);
  mRestartButton->setEnabled(running);
  kveInstalledLocationText()->setText(state.installLocation
                                          ? QString::fromStdString(*state.installLocation)
                                          : tr("The KVEAgent is not installed"));
  kveVersionText()->setText(QString::fromStdString(state.version));
}

void KVEAgentDelegate::ShowCommandRunning(AgentCommand command) {
  QLabel* status = kveAgentStatusText();
  switch (command) {
    case AgentCommand::kStop:
      status->setText(tr("Stopping"));
      break;
    case AgentCommand::kStart:
      status->setText(tr("Starting"));
      break;
    case AgentCommand::kRestart:
      status->setText(tr("Restarting"));
      break;
  }
  // The script blocks the event loop: draw now or the text is never seen.
  status->repaint();
}
