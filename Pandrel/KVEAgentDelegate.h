// The controller of the panel's one window.
//
// The window and its outlets come from KVEAgentWindow.ui: loading it fills
// the outlets (mStopButton, mAgentStatusText, ...) and makes the connections,
// the three command buttons to performClick(), the report button to
// openReport() and the About entry to the about box.
//
// The window follows the agent as it changes: it is filled again when the
// agent's pid file or version file or the evaluation report changes, when
// it is activated, on F5 or Ctrl+R, and when the agent's process is found
// gone or new in a check every two seconds. Closing the window ends the
// process with status 0; while a command runs, once the command has ended.
#ifndef KVE_PANDREL_KVE_AGENT_DELEGATE_H
#define KVE_PANDREL_KVE_AGENT_DELEGATE_H

#include <QMainWindow>
#include <QTimer>
#include <string>

#include "AgentPanel.h"
#include "LastEvaluation.h"
#include "ValueLabel.h"
#include "ui_KVEAgentWindow.h"

class QCloseEvent;
class QPushButton;
class PrivilegedRunner;

class KVEAgentDelegate : public QMainWindow, private AgentPanelView, private Ui::KVEAgentWindow {
  Q_OBJECT

 public:
  // Loads the interface, then wakes up (awakeFromNib). The runner runs the
  // control script at controlScriptPath for the buttons.
  KVEAgentDelegate(PrivilegedRunner& runner, std::string controlScriptPath);
  ~KVEAgentDelegate() override;

  ValueLabel* kveAgentStatusText() const { return mAgentStatusText; }
  ValueLabel* kveInstalledLocationText() const { return mInstalledLocationText; }
  ValueLabel* kveVersionText() const { return mVersionText; }
  ValueLabel* kvePIDText() const { return mPIDText; }
  QPushButton* kveStopButton() const { return mStopButton; }
  QPushButton* kveRestartButton() const { return mRestartButton; }
  QPushButton* kveCloseButton() const { return mCloseButton; }
  ValueLabel* kveLastEvaluationText() const { return mLastEvaluationText; }
  QPushButton* kveOpenReportButton() const { return mOpenReportButton; }

  // Called once the interface is loaded: becomes gAgentDelegate and fills
  // the window.
  void awakeFromNib();

  // Fills the window from the agent's state as it is now; does nothing
  // while a command runs, whose text stays until it has ended.
  void refreshWindow();

  // The action of the three buttons, told apart by sender; any other sender
  // is ignored.
  void performClick(QObject* sender);

  // Ends the process with status 0: at once, or once a running command has
  // ended (the window stays until then).
  void performClose();

  bool CommandRunning() const { return panel_.CommandRunning(); }

 public slots:
  // The buttons' connection point; hands the sending button on.
  void performClick();
  // Opens the HTML form of the latest evaluation report, when there is one.
  void openReport();

 protected:
  // The window is about to close: the panel has no life without it.
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void ShowAgentState(const AgentPanelState& state) override;
  void ShowCommandRunning(AgentCommand command) override;
  void CommandEnded() override;
  void ShowStatus(const QString& text, bool running, bool busy);
  void ShowLastEvaluation(const LastEvaluation& evaluation);
  void SetCommandButtonsEnabled(bool enabled);

  AgentPanel panel_;
  QTimer processCheck_;
  bool closeWhenCommandEnds_ = false;
};

// The one controller, set once its interface is loaded; null before that and
// after it is gone.
extern KVEAgentDelegate* gAgentDelegate;

#endif
