// The controller of the panel's one window.
//
// The window and its outlets come from KVEAgentWindow.ui: loading it fills
// the outlets (mStopButton, mAgentStatusText, ...) and makes the connections,
// the three buttons to performClick() and the About entry to the about box.
// Closing the window, in any way, ends the process with status 0.
#ifndef KVE_PANDREL_KVE_AGENT_DELEGATE_H
#define KVE_PANDREL_KVE_AGENT_DELEGATE_H

#include <QMainWindow>
#include <string>

#include "AgentPanel.h"
#include "ui_KVEAgentWindow.h"

class QCloseEvent;
class QLabel;
class QPushButton;
class PrivilegedRunner;

class KVEAgentDelegate : public QMainWindow, private AgentPanelView, private Ui::KVEAgentWindow {
  Q_OBJECT

 public:
  // Loads the interface, then wakes up (awakeFromNib). The runner runs the
  // control script at controlScriptPath for the buttons.
  KVEAgentDelegate(PrivilegedRunner& runner, std::string controlScriptPath);
  ~KVEAgentDelegate() override;

  QLabel* kveAgentStatusText() const { return mAgentStatusText; }
  QLabel* kveInstalledLocationText() const { return mInstalledLocationText; }
  QLabel* kveVersionText() const { return mVersionText; }
  QLabel* kvePIDText() const { return mPIDText; }
  QPushButton* kveStopButton() const { return mStopButton; }
  QPushButton* kveRestartButton() const { return mRestartButton; }
  QPushButton* kveCloseButton() const { return mCloseButton; }

  // Called once the interface is loaded: becomes gAgentDelegate and fills
  // the window.
  void awakeFromNib();

  // Fills the window from the agent's state as it is now. There is no timer:
  // the window shows what the last refresh found.
  void refreshWindow();

  // The action of the three buttons, told apart by sender; any other sender
  // is ignored.
  void performClick(QObject* sender);

  [[noreturn]] void performClose();

 public slots:
  // The buttons' connection point; hands the sending button on.
  void performClick();

 protected:
  // The window is about to close: the panel has no life without it.
  void closeEvent(QCloseEvent* event) override;

 private:
  void ShowAgentState(const AgentPanelState& state) override;
  void ShowCommandRunning(AgentCommand command) override;

  AgentPanel panel_;
};

// The one controller, set once its interface is loaded; null before that and
// after it is gone.
extern KVEAgentDelegate* gAgentDelegate;

#endif
