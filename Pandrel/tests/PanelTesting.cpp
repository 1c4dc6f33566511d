#include "PanelTesting.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <tuple>

#include "AgentFacts.h"
#include "KVEAgentDelegate.h"
#include "testing/AgentSandbox.h"

PaintRecorder::PaintRecorder(QLabel* label) : label_(label) { label_->installEventFilter(this); }

bool PaintRecorder::eventFilter(QObject* watched, QEvent* event) {
  if (watched == label_ && event->type() == QEvent::Paint) painted_.push_back(label_->text());
  return false;
}

bool RecordingRunner::Run(const std::string& scriptPath, const std::string& argument) {
  Call call{scriptPath, argument, {}, {}};
  if (gAgentDelegate != nullptr) call.statusShown = gAgentDelegate->kveAgentStatusText()->text();
  if (statusPaints_) call.statusPainted = statusPaints_->Painted();
  calls.push_back(std::move(call));
  if (effect) effect();
  return succeeds;
}

void RecordingRunner::Watch(KVEAgentDelegate& window) {
  statusPaints_ = std::make_unique<PaintRecorder>(window.kveAgentStatusText());
}

bool Shown::operator==(const Shown& other) const {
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
  return {window.kveAgentStatusText()->text(),   window.kveInstalledLocationText()->text(),
          window.kveVersionText()->text(),       window.kvePIDText()->text(),
          window.kveStopButton()->text(),        window.kveStopButton()->isEnabled(),
          window.kveRestartButton()->isEnabled()};
}

std::unique_ptr<KVEAgentDelegate> OpenWindow(PrivilegedRunner& runner,
                                             const std::string& scriptPath) {
  auto window = std::make_unique<KVEAgentDelegate>(runner, scriptPath);
  window->show();
  if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
  return window;
}

void PanelTest::SetUp() { SKIP_IF_AN_AGENT_RUNS(); }

std::unique_ptr<KVEAgentDelegate> PanelTest::Open(const std::string& scriptPath) {
  auto window = OpenWindow(runner_, scriptPath);
  if (window) runner_.Watch(*window);
  return window;
}

void PanelTest::InstallAgent(const std::string& version) {
  sandbox_.CreateBundle();
  sandbox_.InstallVersion(version);
}
