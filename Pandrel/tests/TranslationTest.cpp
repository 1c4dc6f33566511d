/*
 * Checks that the panel window sends its visible text through Qt's translation layer, and that the
 * built-in translations load and fit. MarkingTranslator wraps every source text it is asked for in
 * brackets. VisibleTexts then gathers each window title, label, button, menu and action text, so
 * any text without brackets stands out. Each case installs a translator with InstalledTranslator
 * before calling Open. PanelTest's runner_ records the stop and restart requests, so the status
 * text each one shows can be compared. The last test walks every built-in language and checks
 * mnemonic letters and widths at the window's minimum size.
 */
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTranslator>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "KVEAgentDelegate.h"
#include "PandrelApplication.h"
#include "PanelTesting.h"
#include "Platform/SystemPaths.h"
#include "testing/NamedProcess.h"

namespace {

// Marks every text that goes through translation, so that one that does not
// stands out.
class MarkingTranslator : public QTranslator {
 public:
  // Used both to translate and to build the expected values, so "N/A" is expected back as "[N/A]".
  static QString Marked(const QString& text) { return "[" + text + "]"; }

  // Reports itself as not empty even though it holds no loaded file, so it counts as a loaded
  // translation.
  bool isEmpty() const override { return false; }
  // Context, disambiguation and plural count are ignored, so every request is answered with the
  // marked source text, whether or not a real translation would exist.
  QString translate(const char*, const char* sourceText, const char*, int) const override {
    return Marked(QString::fromUtf8(sourceText));
  }
};

// Looks only at the first and last character, so a text that really begins with '[' and ends with
// ']' would pass as marked.
bool IsMarked(const QString& text) { return text.startsWith('[') && text.endsWith(']'); }

// Every text the window and its about box can show, with where it is.
std::vector<std::pair<std::string, QString>> VisibleTexts(KVEAgentDelegate& window) {
  std::vector<std::pair<std::string, QString>> texts;
  // Empty texts are skipped because they have nothing to translate. The place recorded is the
  // object name, which may be empty or shared by several objects.
  const auto add = [&](const QObject* object, const QString& text) {
    if (!text.isEmpty()) texts.emplace_back(object->objectName().toStdString(), text);
  };
  add(&window, window.windowTitle());
  // findChildren searches recursively, so dialogs parented to the window (the about box) and every
  // widget nested in them are collected too.
  for (const QDialog* dialog : window.findChildren<QDialog*>()) add(dialog, dialog->windowTitle());
  for (const QLabel* label : window.findChildren<QLabel*>()) add(label, label->text());
  for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
    add(button, button->text());
  for (const QMenu* menu : window.findChildren<QMenu*>()) add(menu, menu->title());
  for (const QAction* action : window.findChildren<QAction*>()) add(action, action->text());
  return texts;
}

using TranslationTest = PanelTest;

// The version value is the one text expected to bypass translation and read "N/A" as it is. The
// process ID placeholder, by contrast, must come back marked.
TEST_F(TranslationTest, EveryTextGoesThroughTranslationButTheVersionPlaceholder) {
  MarkingTranslator marking;
  const InstalledTranslator installed(marking);
  {
    SCOPED_TRACE("not installed, not running");
    const auto window = Open();
    ASSERT_TRUE(window);
    for (const auto& [where, text] : VisibleTexts(*window)) {
      SCOPED_TRACE(where);
      // The exemption is matched by object name, so any other object that carries the version
      // label's name would be exempted as well.
      if (window->kveVersionText()->objectName().toStdString() == where) {
        EXPECT_EQ(text, "N/A");
      } else {
        EXPECT_TRUE(IsMarked(text)) << text.toStdString();
      }
    }
    EXPECT_EQ(window->kvePIDText()->value(), MarkingTranslator::Marked("N/A"));

    // With no agent running, the stop button acts as a start button. The recorded statuses are
    // therefore the marked "Starting" and then "Restarting".
    window->performClick(window->kveStopButton());
    window->performClick(window->kveRestartButton());
    ASSERT_EQ(runner_.calls.size(), 2u);
    EXPECT_EQ(runner_.calls[0].statusShown, MarkingTranslator::Marked("Starting"));
    EXPECT_EQ(runner_.calls[1].statusShown, MarkingTranslator::Marked("Restarting"));
  }
  // Cleared so that the running scope counts its own requests from zero.
  runner_.calls.clear();
  {
    SCOPED_TRACE("running");
    // A process carrying the agent's name makes the panel see a running agent. Its process ID is
    // shown as a plain number, which goes through no translation.
    const NamedProcess agent(kAgentProcessName);
    const auto window = Open();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->kveAgentStatusText()->value(), MarkingTranslator::Marked("Running"));
    EXPECT_EQ(window->kveStopButton()->text(), MarkingTranslator::Marked("&Stop Agent"));
    EXPECT_EQ(window->kvePIDText()->value(), QString::number(agent.ID()));
    window->performClick(window->kveStopButton());
    ASSERT_EQ(runner_.calls.size(), 1u);
    EXPECT_EQ(runner_.calls[0].statusShown, MarkingTranslator::Marked("Stopping"));
  }
}

TEST_F(TranslationTest, BuiltInTranslationsLeaveTheVersionPlaceholderAlone) {
  struct Case {
    const char* locale;
    QString notRunning;
    QString processIDPlaceholder;
    QString notInstalled;
  };
  // In every locale the process ID placeholder is translated while the version placeholder stays
  // "N/A". That difference is what this table pins down.
  const Case cases[] = {
      {"en_GB", "Not running", "N/A", "The KVEAgent is not installed"},
      {"de_DE", "Läuft nicht", "k. A.", "Der KVEAgent ist nicht installiert"},
      {"fr_FR", "Arrêté", "N/D", "Le KVEAgent n’est pas installé"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    QTranslator translator;
    ASSERT_TRUE(LoadPanelTranslation(translator, QLocale(c.locale)));
    const InstalledTranslator installed(translator);
    const auto window = Open();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->kveAgentStatusText()->value(), c.notRunning);
    EXPECT_EQ(window->kvePIDText()->value(), c.processIDPlaceholder);
    EXPECT_EQ(window->kveInstalledLocationText()->value(), c.notInstalled);
    EXPECT_EQ(window->kveVersionText()->value(), "N/A");
  }

  QTranslator none;
  // LoadPanelTranslation returns false for a locale with no built-in translation, here Japanese.
  EXPECT_FALSE(LoadPanelTranslation(none, QLocale("ja_JP")));
}

// Alt and a letter reaches each button and menu in every language, and no
// two of them share a letter, in either title of the stop button. The
// window at its narrowest still shows every label and button whole.
TEST_F(TranslationTest, MnemonicsAreDistinctAndNothingIsCutAtTheNarrowestWindow) {
  InstallAgent("9.4.1021.0");
  for (const char* locale : {"en_GB", "de_DE", "fr_FR"}) {
    SCOPED_TRACE(locale);
    QTranslator translator;
    ASSERT_TRUE(LoadPanelTranslation(translator, QLocale(locale)));
    const InstalledTranslator installed(translator);
    // Both states are opened because the stop button's title changes with them, and each title
    // must keep a mnemonic of its own.
    for (const bool running : {false, true}) {
      SCOPED_TRACE(running ? "running" : "not running");
      std::unique_ptr<NamedProcess> agent;
      if (running) agent = std::make_unique<NamedProcess>(kAgentProcessName);
      const auto window = Open();
      ASSERT_TRUE(window);
      // Maps each mnemonic's combined key code to the text that claimed it first. A later text
      // with the same key fails to insert; for example "&Stop" and "&Start" would both claim
      // Alt+S.
      std::map<int, std::string> taken;
      const auto take = [&](const QString& text) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        EXPECT_FALSE(key.isEmpty()) << "no mnemonic in " << text.toStdString();
        if (key.isEmpty()) return;
        const auto [where, added] = taken.emplace(key[0].toCombined(), text.toStdString());
        EXPECT_TRUE(added) << text.toStdString() << " and " << where->second << " share "
                           << key.toString().toStdString();
      };
      for (QPushButton* button : window->findChildren<QPushButton*>()) {
        // Buttons that belong to another top-level window, such as the about box, are skipped:
        // they do not compete for this window's Alt keys.
        if (button->window() == window.get()) take(button->text());
      }
      // Menu bar titles share the same Alt letters as the buttons, so they go into the same map.
      for (QAction* menu : window->menuBar()->actions()) take(menu->text());

      // The short wait lets the pending layout and resize events run, so the widths read below are
      // the ones after the resize.
      window->resize(window->minimumSizeHint());
      QTest::qWait(20);
      for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window.get())) continue;
        SCOPED_TRACE(widget->objectName().toStdString());
        // A ValueLabel may be narrower than its text, as long as the text it shows then ends in an
        // ellipsis (U+2026). Plain labels and push buttons must be at least as wide as their size
        // hint.
        if (auto* value = qobject_cast<ValueLabel*>(widget)) {
          EXPECT_TRUE(!value->IsElided() || value->text().contains(QChar(0x2026)));
        } else if (qobject_cast<QLabel*>(widget) != nullptr ||
                   qobject_cast<QPushButton*>(widget) != nullptr) {
          EXPECT_GE(widget->width(), widget->sizeHint().width());
        }
      }
    }
  }
}

}  // namespace
