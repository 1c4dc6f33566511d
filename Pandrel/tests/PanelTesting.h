// Shared pieces of the panel's tests: a runner that records instead of
// running, and what the window shows, as one comparable value.
#ifndef KVE_PANDREL_TESTS_PANEL_TESTING_H
#define KVE_PANDREL_TESTS_PANEL_TESTING_H

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QTranslator>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "PrivilegedRunner.h"
#include "testing/AgentSandbox.h"

class KVEAgentDelegate;
class QLabel;
class QPushButton;

// Records each text a label has when it is painted.
class PaintRecorder : public QObject {
 public:
  explicit PaintRecorder(QLabel* label);
  const std::vector<QString>& Painted() const { return painted_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* label_;
  std::vector<QString> painted_;
};

// Stands in for the privileged runner. Each run is recorded with the status
// text the window showed and had painted at that moment, and whether any
// of the three command buttons could be clicked. A run ends before Start
// returns unless holding, when it ends with Finish.
class RecordingRunner final : public PrivilegedRunner {
 public:
  struct Call {
    std::string scriptPath;
    std::string argument;
    QString statusShown;
    std::vector<QString> statusPainted;
    bool anyCommandButtonEnabled = false;
  };

  void Start(const std::string& scriptPath, const std::string& argument, RunEnded ended) override;
  // Ends the run held.
  void Finish();

  // Watches the status field of the window the runner works for.
  void Watch(KVEAgentDelegate& window);
  // The status texts painted since.
  std::vector<QString> Painted() const;

  std::vector<Call> calls;
  bool succeeds = true;
  // Runs after recording, in place of the script: the place to change the
  // world as the script would have.
  std::function<void()> effect;
  bool holding = false;

 private:
  std::unique_ptr<PaintRecorder> statusPaints_;
  RunEnded held_;
};

// Runs the control script through runner and waits for its end, the event
// loop running meanwhile; false when it failed or took over a minute.
bool RunToEnd(PrivilegedRunner& runner, const std::string& scriptPath, const std::string& argument);

// Clicks button of window and waits, the event loop running, until the
// command it started (if any) has ended; false after a minute.
bool ClickAndWait(KVEAgentDelegate& window, QPushButton* button);

// A button's title as shown, without its mnemonic's marker.
QString ShownTitle(const QString& text);

// What the window shows: the four fields and the two command buttons (their
// titles without the mnemonic's marker).
struct Shown {
  QString status;
  QString location;
  QString version;
  QString processID;
  QString stopTitle;
  bool stopEnabled;
  bool restartEnabled;

  bool operator==(const Shown& other) const;
};
std::ostream& operator<<(std::ostream& out, const Shown& shown);

Shown WhatWindowShows(const KVEAgentDelegate& window);

// Installs translator for the life of the object.
class InstalledTranslator {
 public:
  explicit InstalledTranslator(QTranslator& translator) : translator_(translator) {
    QCoreApplication::installTranslator(&translator_);
  }
  ~InstalledTranslator() { QCoreApplication::removeTranslator(&translator_); }

 private:
  QTranslator& translator_;
};

// A control script path that the recording runner only records.
inline const std::string kRecordedControlScriptPath = "/opt/pandrel/libexec/pandrel/Pandrel.sh";

// The window as the panel opens it, shown on the (offscreen) screen; null
// when it could not be shown.
std::unique_ptr<KVEAgentDelegate> OpenWindow(PrivilegedRunner& runner,
                                             const std::string& scriptPath);

// Tests of the window: the agent's installation is the test's to make, no
// agent process runs unless the test starts one, and the runner records.
class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // Opens the window with the recording runner watching it.
  std::unique_ptr<KVEAgentDelegate> Open(
      const std::string& scriptPath = kRecordedControlScriptPath);
  // An install location with a version file holding version.
  void InstallAgent(const std::string& version);

  AgentSandbox sandbox_;
  RecordingRunner runner_;
};

#endif
