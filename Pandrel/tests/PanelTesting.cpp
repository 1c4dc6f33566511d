/*
 * Implements the shared test helpers. RecordingRunner logs each Start together with what the
 * window showed at that moment, then ends the run at once or later through Finish, and
 * PaintRecorder supplies the painted status texts for that log. OpenWindow shows a window and
 * waits until it is exposed; PanelTest::Open then points the runner's recorder at it. RunToEnd and
 * ClickAndWait turn asynchronous runs into waits that keep the event loop running. WhatWindowShows
 * gathers the window's fields into a Shown, which is compared and printed as one value.
 */
#include "PanelTesting.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <tuple>
#include <utility>

#include "AgentFacts.h"
#include "KVEAgentDelegate.h"
#include "testing/AgentSandbox.h"

PaintRecorder::PaintRecorder(QLabel* label) : label_(label) { label_->installEventFilter(this); }

bool PaintRecorder::eventFilter(QObject* watched, QEvent* event) {
  // Only paint events of the watched label are recorded, and returning false never holds the paint
  // back.
  if (watched == label_ && event->type() == QEvent::Paint) painted_.push_back(label_->text());
  return false;
}

void RecordingRunner::Start(const std::string& scriptPath, const std::string& argument,
                            RunEnded ended) {
  Call call{scriptPath, argument, {}, {}};
  // Without a current window the call keeps an empty status and no enabled buttons.
  if (gAgentDelegate != nullptr) {
    const KVEAgentDelegate& window = *gAgentDelegate;
    call.statusShown = window.kveAgentStatusText()->value();
    call.anyCommandButtonEnabled = window.kveStopButton()->isEnabled() ||
                                   window.kveRestartButton()->isEnabled() ||
                                   window.kveCloseButton()->isEnabled();
  }
  if (statusPaints_) call.statusPainted = statusPaints_->Painted();
  calls.push_back(std::move(call));
  // Stored before any Finish, because Finish takes the callback from held_.
  held_ = std::move(ended);
  if (!holding) Finish();
}

void RecordingRunner::Finish() {
  if (effect) effect();
  // std::exchange empties held_ before the call, so a second Finish does nothing and a callback
  // that starts a new run can store its own.
  if (RunEnded ended = std::exchange(held_, nullptr)) ended(succeeds);
}

bool RunToEnd(PrivilegedRunner& runner, const std::string& scriptPath,
              const std::string& argument) {
  bool ended = false;
  bool succeeded = false;
  runner.Start(scriptPath, argument, [&](bool result) {
    ended = true;
    succeeded = result;
  });
  // Polls for up to 60 s with the event loop running; succeeded counts only once the run has
  // ended.
  return QTest::qWaitFor([&] { return ended; }, 60000) && succeeded;
}

bool ClickAndWait(KVEAgentDelegate& window, QPushButton* button) {
  QTest::mouseClick(button, Qt::LeftButton);
  return QTest::qWaitFor([&] { return !window.CommandRunning(); }, 60000);
}

QString ShownTitle(const QString& text) {
  QString shown;
  for (qsizetype at = 0; at < text.size(); ++at) {
    // An & followed by another character is dropped and that character kept: &Stop gives Stop, &&
    // gives a single &, and a trailing & stays.
    if (text[at] == '&' && at + 1 < text.size()) ++at;
    shown += text[at];
  }
  return shown;
}

std::vector<QString> RecordingRunner::Painted() const {
  return statusPaints_ ? statusPaints_->Painted() : std::vector<QString>{};
}

void RecordingRunner::Watch(KVEAgentDelegate& window) {
  // Replaces any earlier recorder, so painted texts are counted from this call on.
  statusPaints_ = std::make_unique<PaintRecorder>(window.kveAgentStatusText());
}

bool Shown::operator==(const Shown& other) const {
  // std::tie compares the seven fields in order as one tuple.
  const auto fields = [](const Shown& s) {
    return std::tie(s.status, s.location, s.version, s.processID, s.stopTitle, s.stopEnabled,
                    s.restartEnabled);
  };
  return fields(*this) == fields(other);
}

std::ostream& operator<<(std::ostream& out, const Shown& shown) {
  return out << "{status \"" << shown.status.toStdString() << "\", location \""
             << shown.location.toStdString() << "\", version \"" << shown.version.toStdString()
             << "\", pid \"" << shown.processID.toStdString() << "\", stop \""
             << shown.stopTitle.toStdString() << "\" " << (shown.stopEnabled ? "on" : "off")
             << ", restart " << (shown.restartEnabled ? "on" : "off") << "}";
}

Shown WhatWindowShows(const KVEAgentDelegate& window) {
  return {window.kveAgentStatusText()->value(),       window.kveInstalledLocationText()->value(),
          window.kveVersionText()->value(),           window.kvePIDText()->value(),
          ShownTitle(window.kveStopButton()->text()), window.kveStopButton()->isEnabled(),
          window.kveRestartButton()->isEnabled()};
}

std::unique_ptr<KVEAgentDelegate> OpenWindow(PrivilegedRunner& runner,
                                             const std::string& scriptPath) {
  auto window = std::make_unique<KVEAgentDelegate>(runner, scriptPath);
  window->show();
  // Null when the window is not exposed in time.
  if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
  return window;
}

// Skips every PanelTest while an agent process runs.
void PanelTest::SetUp() { SKIP_IF_AN_AGENT_RUNS(); }

std::unique_ptr<KVEAgentDelegate> PanelTest::Open(const std::string& scriptPath) {
  auto window = OpenWindow(runner_, scriptPath);
  // The recorder is attached only to a window that was shown.
  if (window) runner_.Watch(*window);
  return window;
}

void PanelTest::InstallAgent(const std::string& version) {
  sandbox_.CreateBundle();
  sandbox_.InstallVersion(version);
}
