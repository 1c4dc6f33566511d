// The application around the panel's window.
#ifndef KVE_PANDREL_PANDREL_APPLICATION_H
#define KVE_PANDREL_PANDREL_APPLICATION_H

#include <QString>

class QApplication;
class QLocale;
class QTranslator;

// Where the control script is installed: at a fixed place relative to the
// application's own executable, in the build tree as in an installation.
QString ControlScriptPath();
// The same for an application whose executable lies in applicationDirectory.
QString ControlScriptPathFor(const QString& applicationDirectory);

// Loads the panel's built-in translation for locale's languages; false when
// there is none, and the panel then shows its English texts.
bool LoadPanelTranslation(QTranslator& translator, const QLocale& locale);

// Shows the panel's window, in English where the panel has no translation
// for the user's language, and runs the event loop; the panel ends the
// process when its window closes.
int RunPanel(QApplication& application);

#endif
