/*
 * Creates the Qt application object and hands it to RunPanel, returning its result.
 */
#include <QApplication>

#include "PandrelApplication.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  return RunPanel(application);
}
