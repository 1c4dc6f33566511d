/*
 * Joins the window built from the generated interface to an AgentPanel that does the reading and
 * running. The panel calls back through ShowAgentState, ShowCommandRunning and CommandEnded. The
 * window turns clicks, the refresh shortcut, file changes, activation and a two-second timer into
 * panel calls. While a command runs the panel ignores refreshes, so the busy text stays. A close
 * asked for meanwhile is kept in closeWhenCommandEnds_ and carried out in CommandEnded.
 */
#include "KVEAgentDelegate.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QFile>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "AgentFilesWatcher.h"
#include "Platform/SystemPaths.h"

// Set by awakeFromNib; the destructor clears it only while it still points at this window, so one
// window's end does not wipe another window's pointer.
KVEAgentDelegate* gAgentDelegate = nullptr;

namespace {

// The process check, for an agent that ends or starts without a trace in
// the files watched (killed, say).
constexpr int kProcessCheckMilliseconds = 2000;
constexpr int kStatusIconSize = 16;
// These pick the unit of the report's age: under 60 seconds reads as just now, under 3600 in
// minutes, under 86400 in hours, and days beyond that.
constexpr qint64 kSecondsPerMinute = 60;
constexpr qint64 kSecondsPerHour = 60 * kSecondsPerMinute;
constexpr qint64 kSecondsPerDay = 24 * kSecondsPerHour;

// Exits at once with status 0; objects on the stack, the window and panel among them, are not
// destroyed.
[[noreturn]] void EndPanelProcess() { std::exit(0); }

QString FileName(const char* path) { return QFile::decodeName(path); }

// A colour for the state's text that stands out from the window's
// background by a contrast of at least 4.5 to 1 on light and dark themes
// alike; the state is told by its text and icon too, never by colour alone.
QColor StateColour(const QPalette& palette, bool running) {
  // QColor lightness runs from 0 to 255, so a window colour below 128 counts as dark and gets the
  // lighter text variant.
  const bool darkBackground = palette.color(QPalette::Window).lightness() < 128;
  if (running) return darkBackground ? QColor(0x8c, 0xe9, 0x9a) : QColor(0x1a, 0x6b, 0x2a);
  return darkBackground ? QColor(0xff, 0xa8, 0xa8) : QColor(0xa3, 0x16, 0x16);
}

}  // namespace

// panel_ is built first with this window as its view; it calls back only from Refresh, which
// awakeFromNib calls after setupUi has filled the outlets.
KVEAgentDelegate::KVEAgentDelegate(PrivilegedRunner& runner, std::string controlScriptPath)
    : panel_(*this, runner, std::move(controlScriptPath)) {
  setupUi(this);
  // What a click on Enter or Space should not set off by chance: the
  // window opens on the agent's state, where a screen reader starts too.
  setFocusProxy(mAgentStatusText);
  mAgentStatusText->setFocus();

  // The action is added to the window, so its shortcuts work wherever the focus is inside it.
  auto* refresh = new QAction(this);
  refresh->setShortcuts({QKeySequence(QKeySequence::Refresh), QKeySequence(Qt::CTRL | Qt::Key_R)});
  connect(refresh, &QAction::triggered, this, &KVEAgentDelegate::refreshWindow);
  addAction(refresh);

  // Parented to the window, so it lives as long as the window does; both the JSON and the HTML
  // forms of the report are watched.
  auto* watcher =
      new AgentFilesWatcher({FileName(kAgentPidFilePath), FileName(kAgentVersionFilePath),
                             FileName(ReportJSONPath(kReportStateDirectoryPath).c_str()),
                             FileName(HTMLReportPath(kReportStateDirectoryPath).c_str())},
                            this);
  connect(watcher, &AgentFilesWatcher::Changed, this, &KVEAgentDelegate::refreshWindow);
  processCheck_.setInterval(kProcessCheckMilliseconds);
  // Only a pid different from the one shown leads to a full refresh, so this stays cheap every two
  // seconds.
  connect(&processCheck_, &QTimer::timeout, this, [this] { panel_.RefreshIfProcessChanged(); });
  processCheck_.start();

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

// sender() is the object whose signal called this slot, and null on a direct call; the overload
// ignores that.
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

void KVEAgentDelegate::openReport() {
  // Opens only while no command runs and while the last refresh showed the button, that is, when
  // an HTML report existed then.
  if (!panel_.CommandRunning() && mOpenReportButton->isVisible()) {
    QDesktopServices::openUrl(
        QUrl::fromLocalFile(FileName(HTMLReportPath(kReportStateDirectoryPath).c_str())));
  }
}

void KVEAgentDelegate::performClose() {
  // Ending now would leave the command half-watched and the agent in a
  // state nobody sees; the script itself is never cut off.
  if (panel_.CommandRunning()) {
    // The window stays; CommandEnded exits once the script has finished.
    closeWhenCommandEnds_ = true;
    return;
  }
  EndPanelProcess();
}

void KVEAgentDelegate::closeEvent(QCloseEvent* event) {
  // The close is always refused here: performClose either exits the process or defers, so the
  // window is never merely hidden.
  event->ignore();
  performClose();
}

void KVEAgentDelegate::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Refreshes each time the window becomes active, not when it loses activation.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) refreshWindow();
}

void KVEAgentDelegate::ShowStatus(const QString& text, bool running, bool busy) {
  const QStyle::StandardPixmap icon = busy      ? QStyle::SP_BrowserReload
                                      : running ? QStyle::SP_MediaPlay
                                                : QStyle::SP_MediaStop;
  mAgentStatusIcon->setPixmap(style()->standardIcon(icon).pixmap(kStatusIconSize));
  // The icon carries the text as its accessible name, so a screen reader tells the state from the
  // icon too.
  mAgentStatusIcon->setAccessibleName(text);
  QPalette palette = mAgentStatusText->palette();
  palette.setColor(QPalette::WindowText, busy ? this->palette().color(QPalette::WindowText)
                                              : StateColour(this->palette(), running));
  mAgentStatusText->setPalette(palette);
  mAgentStatusText->setValue(text);
}

void KVEAgentDelegate::ShowAgentState(const AgentPanelState& state) {
  const bool running = state.IsRunning();
  kvePIDText()->setValue(running ? QString::number(state.processID) : tr("N/A"));
  mStopButton->setText(running ? tr("&Stop Agent") : tr("&Start Agent"));
  ShowStatus(running ? tr("Running") : tr("Not running"), running, false);
  mStopButton->setEnabled(state.stopButtonEnabled);
  mRestartButton->setEnabled(running);
  kveInstalledLocationText()->setValue(state.installLocation
                                           ? QString::fromStdString(*state.installLocation)
                                           : tr("The KVEAgent is not installed"));
  kveVersionText()->setValue(QString::fromStdString(state.version));
  ShowLastEvaluation(state.lastEvaluation);
}

void KVEAgentDelegate::ShowLastEvaluation(const LastEvaluation& evaluation) {
  const bool shown = evaluation.kind != LastEvaluation::Kind::kNone;
  mFactsLayout->setRowVisible(mLastEvaluationLabel, shown);
  mOpenReportButton->setVisible(shown && evaluation.htmlReport);
  if (!shown) return;
  if (evaluation.kind == LastEvaluation::Kind::kUnreadable) {
    mLastEvaluationText->setValue(tr("the report cannot be read"));
    return;
  }
  // Clamped at zero, so a finish time later than now, as with a clock set back, reads as just now.
  const qint64 seconds =
      std::max<qint64>(0, evaluation.finished.secsTo(QDateTime::currentDateTimeUtc()));
  QString age;
  if (seconds < kSecondsPerMinute) {
    age = tr("just now");
  } else if (seconds < kSecondsPerHour) {
    age = tr("%n minute(s) ago", nullptr, static_cast<int>(seconds / kSecondsPerMinute));
  } else if (seconds < kSecondsPerDay) {
    age = tr("%n hour(s) ago", nullptr, static_cast<int>(seconds / kSecondsPerHour));
  } else {
    age = tr("%n day(s) ago", nullptr, static_cast<int>(seconds / kSecondsPerDay));
  }
  // %n takes an int, so a larger count is shown capped at INT32_MAX; the zero tests below use the
  // full counts.
  const int total = static_cast<int>(std::min<int64_t>(evaluation.total, INT32_MAX));
  QString result;
  if (evaluation.total == 0) {
    result = tr("no items, %1").arg(age);
  } else if (evaluation.notPassed == 0) {
    result = tr("all %n item(s) passed, %1", nullptr, total).arg(age);
  } else {
    // Example: 12 items, 3 not passed, finished 5 minutes ago gives "3 of 12 item(s) did not pass,
    // 5 minute(s) ago" before plural translation.
    result = tr("%1 of %n item(s) did not pass, %2", nullptr, total)
                 .arg(QString::number(evaluation.notPassed), age);
  }
  mLastEvaluationText->setValue(result);
}

void KVEAgentDelegate::SetCommandButtonsEnabled(bool enabled) {
  // The close button goes off too, so the window cannot be left while a command runs.
  for (QPushButton* button : {mStopButton, mRestartButton, mCloseButton}) {
    button->setEnabled(enabled);
  }
}

void KVEAgentDelegate::ShowCommandRunning(AgentCommand command) {
  switch (command) {
    case AgentCommand::kStop:
      ShowStatus(tr("Stopping"), true, true);
      break;
    case AgentCommand::kStart:
      ShowStatus(tr("Starting"), false, true);
      break;
    case AgentCommand::kRestart:
      ShowStatus(tr("Restarting"), true, true);
      break;
  }
  SetCommandButtonsEnabled(false);
}

void KVEAgentDelegate::CommandEnded() {
  // A close asked for during the command ends the process here, before the panel's refresh that
  // follows.
  if (closeWhenCommandEnds_) EndPanelProcess();
  // The refresh that follows sets the stop and restart buttons by the state.
  mCloseButton->setEnabled(true);
}
