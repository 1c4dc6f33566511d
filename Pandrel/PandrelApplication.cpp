/*
 * Finds the control script relative to the executable, loads the panel's translation, and runs the
 * window. RunPanel keeps the translator and the PolkitRunner on its own stack for the whole event
 * loop, and gives the runner and the script path to KVEAgentDelegate.
 */
#include "PandrelApplication.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTranslator>

#include "KVEAgentDelegate.h"
#include "PrivilegedRunner.h"

QString ControlScriptPath() { return ControlScriptPathFor(QCoreApplication::applicationDirPath()); }

QString ControlScriptPathFor(const QString& applicationDirectory) {
  // cleanPath resolves any "." or ".." segments and doubled slashes that the relative part brings
  // in.
  return QDir::cleanPath(applicationDirectory + QLatin1Char('/') +
                         QStringLiteral(PANDREL_CONTROL_SCRIPT_FROM_EXECUTABLE));
}

bool LoadPanelTranslation(QTranslator& translator, const QLocale& locale) {
  // QTranslator looks in the :/i18n resources for files named Pandrel_ followed by each of the
  // locale's UI languages and returns false if none loads.
  return translator.load(locale, QStringLiteral("Pandrel"), QStringLiteral("_"),
                         QStringLiteral(":/i18n"));
}

int RunPanel(QApplication&) {
  QTranslator translator;
  // English words for counts need the English table too: it is the one
  // for languages the panel has no table of.
  if (LoadPanelTranslation(translator, QLocale()) ||
      LoadPanelTranslation(translator, QLocale(QLocale::English))) {
    QCoreApplication::installTranslator(&translator);
  }
  // Declared before the delegate, so it is destroyed after it; the delegate can use it until the
  // end.
  PolkitRunner runner;
  KVEAgentDelegate delegate(runner, ControlScriptPath().toStdString());
  delegate.show();
  return QApplication::exec();
}
