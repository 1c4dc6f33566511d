// The window as it lives beside the agent: it follows changes made outside
// it, keeps drawing while a command runs, cuts nothing without saying so,
// and sums up the latest scheduled evaluation. These run in real time.
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KVEAgentDelegate.h"
#include "LastEvaluation.h"
#include "PandrelApplication.h"
#include "PanelTesting.h"
#include "Platform/SystemPaths.h"
#include "testing/NamedProcess.h"
#include "testing/TemporaryDirectory.h"

namespace fs = std::filesystem;

namespace {

// Within what the window must have caught up with a change made outside.
constexpr int kCatchUpMilliseconds = 2000;

// The control script path as a std::string, the form RunToEnd takes.
std::string Script() { return ControlScriptPath().toStdString(); }

// Runs the script through a fresh PolkitRunner rather than the test's recording runner, so the
// change happens outside the window. True only when the run ended within RunToEnd's minute and
// succeeded.
bool RunControlScript(const char* argument) {
  PolkitRunner runner;
  return RunToEnd(runner, Script(), argument);
}

using LiveWindowTest = PanelTest;

TEST_F(LiveWindowTest, AgentStoppedOutsideThePanelIsShownWithoutAClick) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: otherwise pkexec would ask for a password";
  InstallAgent("9.4.1021.0");
  sandbox_.InstallStandInAgent();
  ASSERT_TRUE(RunControlScript("-start"));
  const auto window = Open();
  ASSERT_TRUE(window);
  // The window's first reading, taken when it opened, must already see the started agent.
  ASSERT_EQ(WhatWindowShows(*window).status, "Running");

  ASSERT_TRUE(RunControlScript("-stop"));
  QElapsedTimer waited;
  waited.start();
  // qWaitFor keeps the event loop turning while it polls, so the window can react to the stop;
  // only the status field is read each turn, and the whole Shown is built only for the failure
  // message.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return window->kveAgentStatusText()->value() == "Not running"; }, kCatchUpMilliseconds))
      << "still shows " << WhatWindowShows(*window);
  // The stop button's title follows the state; ShownTitle removes the mnemonic marker before
  // comparing.
  EXPECT_EQ(WhatWindowShows(*window).stopTitle, "Start Agent");

  ASSERT_TRUE(RunControlScript("-start"));
  // Running alone is not enough here: the shown process id must equal what PidFileContent returns,
  // which is the new process's id.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return WhatWindowShows(*window).processID == QString::number(PidFileContent()); },
      kCatchUpMilliseconds));
  // A new version written while the agent runs must reach the version field without any click or
  // refresh key.
  sandbox_.InstallVersion("9.5.7.0");
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->kveVersionText()->value() == "9.5.7.0"; },
                              kCatchUpMilliseconds))
      << "a replaced version file was not noticed";
  // Leaves the agent stopped, since PanelTest::SetUp skips its tests while an agent runs.
  EXPECT_TRUE(RunControlScript("-stop"));
  // Every change came from scripts run outside the window, so the window's recording runner must
  // not have been started once.
  EXPECT_THAT(runner_.calls, ::testing::IsEmpty());
}

// Each refresh path is checked against the word stale written into the field first, so a field
// that was never refreshed cannot pass.
TEST_F(LiveWindowTest, RefreshKeysAndActivationFillTheWindowAgain) {
  InstallAgent("9.4.1021.0");
  const auto window = Open();
  ASSERT_TRUE(window);
  for (const QKeySequence& key : {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)}) {
    SCOPED_TRACE(key.toString().toStdString());
    window->kveVersionText()->setValue("stale");
    QTest::keySequence(window.get(), key);
    // Checked right after the key with no wait, so the refresh has to happen while the key is
    // being handled.
    EXPECT_EQ(window->kveVersionText()->value(), "9.4.1021.0");
  }
  window->kveVersionText()->setValue("stale");
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  // The ActivationChange event is sent directly once the window is active, so the refresh on
  // activation is exercised through that event itself.
  QEvent activation(QEvent::ActivationChange);
  QApplication::sendEvent(window.get(), &activation);
  EXPECT_EQ(window->kveVersionText()->value(), "9.4.1021.0");
}

// Counts the paints of a widget and the longest pause between them.
class PaintClock : public QObject {
 public:
  // Counts only from construction on; paints that happened before are not seen.
  explicit PaintClock(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;
  // In milliseconds; stays 0 until at least two paints have been seen.
  qint64 longestPause = 0;

 protected:
  // The first paint starts the clock, and each later paint restarts it and keeps the largest gap.
  // Paints at 0, 50 and 400 ms give paints 3 and longestPause 350.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      if (paints++ > 0)
        longestPause = std::max(longestPause, since_.restart());
      else
        since_.start();
    }
    // Returning false lets every event through to the widget, so watching changes nothing on
    // screen.
    return false;
  }

 private:
  QElapsedTimer since_;
};

// The whole way with the real runner: a control script that takes three
// seconds, while a timer asks for a repaint every 50 milliseconds.
TEST_F(LiveWindowTest, WindowKeepsDrawingWhileTheScriptRuns) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root: otherwise pkexec would ask for a password";
  InstallAgent("9.4.1021.0");
  // The script only sleeps, so the run takes three seconds and changes nothing; owner_all makes it
  // executable for its owner.
  const TemporaryDirectory scratch;
  const std::string script = (fs::path(scratch.Path()) / "Pandrel.sh").string();
  std::ofstream(script) << "#!/bin/sh\nsleep 3\n";
  fs::permissions(script, fs::perms::owner_all);
  // The real PolkitRunner, so the window waits on a real process rather than a recorded call.
  PolkitRunner runner;
  const auto window = OpenWindow(runner, script);
  ASSERT_TRUE(window);

  // Each tick asks the status field to repaint. If the event loop is blocked, ticks and paints
  // stop too, and the PaintClock sees that as a long pause.
  QTimer ticks;
  ticks.setInterval(50);
  QObject::connect(&ticks, &QTimer::timeout, window->kveAgentStatusText(),
                   qOverload<>(&QWidget::update));
  QElapsedTimer running;
  running.start();
  QTest::mouseClick(window->kveStopButton(), Qt::LeftButton);
  ASSERT_TRUE(window->CommandRunning()) << "the click waited for the script";
  // The click must return while the script still runs, well under its three seconds.
  EXPECT_LT(running.elapsed(), 1000);
  // No agent process runs, so the stop button offers Start, and the status reads Starting while
  // the script runs.
  EXPECT_EQ(window->kveAgentStatusText()->value(), "Starting");
  // Commands stay locked out for the whole run.
  EXPECT_FALSE(window->kveStopButton()->isEnabled());
  EXPECT_FALSE(window->kveCloseButton()->isEnabled());
  // Made after the click, so only paints during the run are counted.
  PaintClock clock(window->kveAgentStatusText());
  ticks.start();
  // 20 s is far beyond the script's 3 s; the wait runs the event loop that delivers both the ticks
  // and the paints.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->CommandRunning(); }, 20000));
  ticks.stop();
  EXPECT_GE(running.elapsed(), 3000);
  // Three seconds at one tick per 50 ms asks for about 60 repaints; 20 leaves room for slow
  // machines and for Qt merging pending updates.
  EXPECT_GE(clock.paints, 20) << "the status was drawn " << clock.paints << " times in 3 s";
  EXPECT_LT(clock.longestPause, 1000)
      << "the window stood still for " << clock.longestPause << " ms";
  // After the run the window reads the state again, and the script started nothing.
  EXPECT_EQ(window->kveAgentStatusText()->value(), "Not running");
  EXPECT_TRUE(window->kveCloseButton()->isEnabled());
}

// An 11-character prefix, 180 x characters and a 14-character suffix force a cut at the window's
// smallest size. The label must still keep the whole value for its tooltip, accessible name,
// selection and copy.
TEST_F(LiveWindowTest, LongValuesAreCutInTheMiddleAndKeptWhole) {
  const std::string version = "9.4.1021.0-" + std::string(180, 'x') + "-vendor.suffix";
  InstallAgent(version);
  const auto window = Open();
  ASSERT_TRUE(window);
  // Shrinks to the minimum size hint and lets 50 ms of events pass, so layout and eliding catch
  // up.
  window->resize(window->minimumSizeHint());
  QTest::qWait(50);
  ValueLabel* shown = window->kveVersionText();
  const QString whole = QString::fromStdString(version);
  EXPECT_EQ(shown->value(), whole);
  ASSERT_TRUE(shown->IsElided());
  EXPECT_TRUE(shown->text().startsWith("9.4.10")) << shown->text().toStdString();
  EXPECT_TRUE(shown->text().endsWith("suffix")) << shown->text().toStdString();
  // U+2026 is the ellipsis character marking the cut.
  EXPECT_TRUE(shown->text().contains(QChar(0x2026)));
  EXPECT_EQ(shown->toolTip(), whole);
  EXPECT_EQ(shown->accessibleName(), whole);
  EXPECT_TRUE(shown->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));
  EXPECT_TRUE(shown->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
  EXPECT_EQ(shown->focusPolicy(), Qt::StrongFocus);

  shown->setFocus();
  QTest::keySequence(shown, QKeySequence::SelectAll);
  EXPECT_EQ(shown->SelectedValue(), whole);
  QTest::keySequence(shown, QKeySequence::Copy);
  EXPECT_EQ(QApplication::clipboard()->text(), whole);
  // Selections are made on the cut text shown, yet SelectedValue maps them back: the first three
  // shown characters are the value's first three, and the last six shown are its last six.
  shown->setSelection(0, 3);
  EXPECT_EQ(shown->SelectedValue(), "9.4");
  shown->setSelection(shown->text().size() - 6, 6);
  EXPECT_EQ(shown->SelectedValue(), "suffix");

  // A value of several lines stays on one.
  shown->setValue("9.4\nbeta\t2");
  // The newline and the tab each show as one space, so shown and stored text are both ten
  // characters long and positions match one to one.
  EXPECT_EQ(shown->text(), "9.4 beta 2");
  shown->setSelection(0, shown->text().size());
  // Selecting all the shown text gives back the original newline and tab, not the spaces.
  EXPECT_EQ(shown->SelectedValue(), "9.4\nbeta\t2");
}

// The relative luminance of a colour, as contrast ratios are reckoned.
double Luminance(const QColor& colour) {
  // Each channel in 0..1 is linearised. For example, 0.5 becomes ((0.5 + 0.055) / 1.055)^2.4,
  // about 0.214, while white gives 1 and black 0.
  const auto channel = [](double value) {
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
         0.0722 * channel(colour.blueF());
}

// The ratio runs from 1 for equal luminance to 21 for black against white, (1 + 0.05) / (0 +
// 0.05). The order of the arguments does not matter.
double Contrast(const QColor& one, const QColor& other) {
  const double lighter = std::max(Luminance(one), Luminance(other));
  const double darker = std::min(Luminance(one), Luminance(other));
  return (lighter + 0.05) / (darker + 0.05);
}

// Running and not running differ by word and picture, not by colour alone,
// and the word stands out from the window on a light and a dark palette.
TEST_F(LiveWindowTest, StateIsToldByWordPictureAndReadableColour) {
  InstallAgent("9.4.1021.0");
  // The application palette is changed for each background and put back at the end.
  const QPalette original = QApplication::palette();
  for (const QColor& background :
       {QColor(Qt::white), QColor(0xef, 0xef, 0xef), QColor(0x2a, 0x2a, 0x2a), QColor(Qt::black)}) {
    SCOPED_TRACE(background.name().toStdString());
    QPalette palette = original;
    palette.setColor(QPalette::Window, background);
    QApplication::setPalette(palette);
    std::vector<QImage> pictures;
    for (const bool running : {false, true}) {
      // In the running pass a process named kAgentProcessName lives for that pass, and the window
      // opened after it starts reads that state when it opens.
      std::unique_ptr<NamedProcess> agent;
      if (running) agent = std::make_unique<NamedProcess>(kAgentProcessName);
      const auto window = Open();
      ASSERT_TRUE(window);
      // Found by object name, so the icon's object name in the window has to stay
      // mAgentStatusIcon.
      const QLabel* icon = window->findChild<QLabel*>("mAgentStatusIcon");
      ASSERT_NE(icon, nullptr);
      ASSERT_FALSE(icon->pixmap().isNull());
      pictures.push_back(icon->pixmap().toImage());
      EXPECT_EQ(icon->accessibleName(), running ? "Running" : "Not running");
      const QColor text = window->kveAgentStatusText()->palette().color(QPalette::WindowText);
      // The status text must reach a ratio of at least 4.5 against each of the four backgrounds,
      // so its colour has to follow both light and dark palettes.
      EXPECT_GE(Contrast(text, background), 4.5) << text.name().toStdString();
    }
    ASSERT_EQ(pictures.size(), 2u);
    // The two states must differ in picture as well as in word.
    EXPECT_NE(pictures[0], pictures[1]) << "the same picture for both states";
  }
  QApplication::setPalette(original);
}

TEST_F(LiveWindowTest, OpensOnTheStateNotOnACommand) {
  InstallAgent("9.4.1021.0");
  const auto window = Open();
  ASSERT_TRUE(window);
  // Initial focus is on the status field, not on any command button.
  EXPECT_EQ(window->focusWidget(), window->kveAgentStatusText());
}

// The report folder for one test: made if missing, and left as found.
class ReportFolder {
 public:
  // made_ is read before create_directories runs, so it records whether the folder existed before
  // this object.
  ReportFolder() : made_(!fs::exists(kReportStateDirectoryPath)) {
    fs::create_directories(kReportStateDirectoryPath);
  }
  ReportFolder(const ReportFolder&) = delete;
  ReportFolder& operator=(const ReportFolder&) = delete;
  // Removes the test files, and removes the folder itself only when this object created it.
  ~ReportFolder() {
    Clear();
    if (made_) fs::remove(kReportStateDirectoryPath);
  }
  fs::path Path(const char* name) const { return fs::path(kReportStateDirectoryPath) / name; }
  // fs::remove returns false for a missing name, and it also removes an empty folder, a symbolic
  // link itself or a pipe made under these names, as the cases below create.
  void Clear() const {
    for (const char* name : {"latest.json", "latest.html", "elsewhere.json"})
      fs::remove(Path(name));
  }
  void Write(const char* name, const std::string& content) const {
    std::ofstream(Path(name)) << content;
  }

 private:
  bool made_;
};

// format is pasted in as raw JSON, so a test can pass any value. The request carries an extra
// field that a reader has to tolerate, and items is always empty.
std::string Report(const std::string& summary, const std::string& finished,
                   const std::string& format = "\"tallicor-report\"", int version = 1) {
  return "{\"format\": " + format + ", \"version\": " + std::to_string(version) +
         ", \"request\": {\"finished\": \"" + finished + "\", \"added later\": [1, 2]}," +
         " \"summary\": " + summary + ", \"items\": []}";
}

// The extra minute keeps the time past the hour mark. HoursAgo(3) is 3 h 1 min ago and shows as 3
// hours ago, while HoursAgo(0) shows as 1 minute ago.
std::string HoursAgo(int hours) {
  return QDateTime::currentDateTimeUtc()
      .addSecs(-hours * 3600 - 60)
      .toString("yyyy-MM-ddTHH:mm:ssZ")
      .toStdString();
}

// notPassed counts every result that is not a pass, so a total of 5 with 3 passed gives 2 whatever
// the other kinds are. Pass above total, a missing Pass, fractions, negatives, a bad time, another
// format or version, and broken JSON all make the report unreadable.
TEST(LastEvaluationTest, ReadsTheSummaryOfAVersionOneReportOnly) {
  const std::string finished = "2026-12-14T09:30:00Z";
  struct Case {
    const char* what;
    std::string json;
    LastEvaluation::Kind kind;
    int64_t total;
    int64_t notPassed;
  };
  const auto summary = [](const char* counts, int total) {
    return "{\"total\": " + std::to_string(total) + ", \"passed\": false, \"counts\": " + counts +
           "}";
  };
  const Case cases[] = {
      {"two failed", Report(summary("{\"Pass\": 10, \"Fail\": 1, \"Error\": 1}", 12), finished),
       LastEvaluation::Kind::kRead, 12, 2},
      {"results of a kind added later",
       Report(summary("{\"Pass\": 3, \"Fail\": 0, \"Error\": 0, \"Skipped\": 2}", 5), finished),
       LastEvaluation::Kind::kRead, 5, 2},
      {"no items", Report(summary("{\"Pass\": 0, \"Fail\": 0, \"Error\": 0}", 0), finished),
       LastEvaluation::Kind::kRead, 0, 0},
      {"more passed than there are",
       Report(summary("{\"Pass\": 13, \"Fail\": 0, \"Error\": 0}", 12), finished),
       LastEvaluation::Kind::kUnreadable, 0, 0},
      {"no pass count", Report(summary("{\"Fail\": 1}", 1), finished),
       LastEvaluation::Kind::kUnreadable, 0, 0},
      {"a count that is no whole number",
       Report(summary("{\"Pass\": 1.5, \"Fail\": 0, \"Error\": 0}", 2), finished),
       LastEvaluation::Kind::kUnreadable, 0, 0},
      {"a negative total",
       Report(summary("{\"Pass\": 0, \"Fail\": 0, \"Error\": 0}", -1), finished),
       LastEvaluation::Kind::kUnreadable, 0, 0},
      {"no finishing time", Report(summary("{\"Pass\": 1}", 1), "yesterday"),
       LastEvaluation::Kind::kUnreadable, 0, 0},
      {"another format", Report(summary("{\"Pass\": 1}", 1), finished, "\"other\""),
       LastEvaluation::Kind::kUnreadable, 0, 0},
      {"a later version", Report(summary("{\"Pass\": 1}", 1), finished, "\"tallicor-report\"", 2),
       LastEvaluation::Kind::kUnreadable, 0, 0},
      {"cut off", Report(summary("{\"Pass\": 1}", 1), finished).substr(0, 60),
       LastEvaluation::Kind::kUnreadable, 0, 0},
      {"an array", "[1, 2, 3]", LastEvaluation::Kind::kUnreadable, 0, 0},
      {"empty", "", LastEvaluation::Kind::kUnreadable, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LastEvaluation read = ParseEvaluationReport(QByteArray::fromStdString(c.json));
    EXPECT_EQ(read.kind, c.kind);
    // Only readable cases compare the numbers and the time; the fields of an unreadable result are
    // not checked.
    if (c.kind != LastEvaluation::Kind::kRead) continue;
    EXPECT_EQ(read.total, c.total);
    EXPECT_EQ(read.notPassed, c.notPassed);
    // All readable cases share one finishing time, read as UTC.
    EXPECT_EQ(read.finished, QDateTime(QDate(2026, 12, 14), QTime(9, 30), Qt::UTC));
  }
}

TEST_F(LiveWindowTest, LatestEvaluationIsOneLineAndNeverAPassWhenUnreadable) {
  QTranslator english;
  // The en_GB translation is installed for the life of the test, so the summary lines compare as
  // English text.
  ASSERT_TRUE(LoadPanelTranslation(english, QLocale("en_GB")));
  const InstalledTranslator installed(english);
  const ReportFolder folder;
  const std::string twoFailed = Report(
      "{\"total\": 12, \"passed\": false, \"counts\": {\"Pass\": 10, \"Fail\": 2, \"Error\": 0}}",
      HoursAgo(3));
  struct Case {
    const char* what;
    std::function<void()> make;
    QString line;  // empty: no line
    bool reportButton;
  };
  const Case cases[] = {
      {"no report", [] {}, "", false},
      {"a report", [&] { folder.Write("latest.json", twoFailed); },
       "2 of 12 items did not pass, 3 hours ago", false},
      {"with its HTML form",
       [&] {
         folder.Write("latest.json", twoFailed);
         folder.Write("latest.html", "<!DOCTYPE html>");
       },
       "2 of 12 items did not pass, 3 hours ago", true},
      {"all passed",
       [&] {
         folder.Write("latest.json",
                      Report("{\"total\": 1, \"passed\": true, \"counts\": {\"Pass\": 1, "
                             "\"Fail\": 0, \"Error\": 0}}",
                             HoursAgo(0)));
       },
       "1 item passed, 1 minute ago", false},
      {"not JSON", [&] { folder.Write("latest.json", "<html>"); }, "the report cannot be read",
       false},
      {"a link to a report",
       [&] {
         folder.Write("elsewhere.json", twoFailed);
         // Even a link to a valid report is treated as unreadable.
         fs::create_symlink("elsewhere.json", folder.Path("latest.json"));
       },
       "the report cannot be read", false},
      {"a folder", [&] { fs::create_directory(folder.Path("latest.json")); },
       "the report cannot be read", false},
      {"a pipe", [&] { mkfifo(folder.Path("latest.json").c_str(), 0600); },
       "the report cannot be read", false},
      {"larger than any report",
       [&] {
         folder.Write("latest.json", twoFailed);
         // The valid report is grown to one byte past kMaximumReportSize, so its size alone makes
         // it unreadable.
         fs::resize_file(folder.Path("latest.json"), kMaximumReportSize + 1);
       },
       "the report cannot be read", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty folder and opens a fresh window, which reads the report when
    // it opens.
    folder.Clear();
    c.make();
    const auto window = Open();
    ASSERT_TRUE(window);
    // An empty expected line means the line is hidden, not shown empty.
    EXPECT_EQ(window->kveLastEvaluationText()->isVisible(), !c.line.isEmpty());
    if (!c.line.isEmpty()) {
      EXPECT_EQ(window->kveLastEvaluationText()->value(), c.line);
    }
    // Of these cases, only a readable report with latest.html beside it shows the button.
    EXPECT_EQ(window->kveOpenReportButton()->isVisible(), c.reportButton);
  }
}

// Takes the URLs the panel would hand to the desktop.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  std::vector<QUrl> urls;

 public slots:
  // Declared a slot so that QDesktopServices can call it by name.
  void Open(const QUrl& url) { urls.push_back(url); }
};

TEST_F(LiveWindowTest, ReportButtonOpensTheHTMLReport) {
  const ReportFolder folder;
  folder.Write("latest.json",
               Report("{\"total\": 1, \"passed\": true, \"counts\": {\"Pass\": 1}}", HoursAgo(1)));
  folder.Write("latest.html", "<!DOCTYPE html>");
  UrlCatcher catcher;
  // Handing file URLs to the catcher keeps the click from opening anything on the desktop.
  QDesktopServices::setUrlHandler("file", &catcher, "Open");
  const auto window = Open();
  ASSERT_TRUE(window);
  QTest::mouseClick(window->kveOpenReportButton(), Qt::LeftButton);
  // Unset before the assertions, so a failed assertion cannot leave the handler installed for
  // later tests.
  QDesktopServices::unsetUrlHandler("file");
  ASSERT_EQ(catcher.urls.size(), 1u);
  // The click must open the HTML file's URL, not the JSON's.
  EXPECT_EQ(catcher.urls[0],
            QUrl::fromLocalFile(QString::fromStdString(folder.Path("latest.html").string())));
}

}  // namespace

#include "LiveWindowTest.moc"
